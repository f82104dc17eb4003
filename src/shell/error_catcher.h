// The exception catcher of a window (`gsCatcher1`): while enabled it is the application's
// exception event. It drops the exception and, when asked, writes a screenshot and a short
// machine report named after the moment of the failure into the current folder.
#pragma once
#include <QDateTime>
#include <QObject>
#include <functional>

namespace korvex {

class ErrorCatcher : public QObject {
    Q_OBJECT
public:
    explicit ErrorCatcher(QObject* owner);
    ~ErrorCatcher() override;

    bool Enabled() const { return FEnabled; }
    void setEnabled(bool on);
    bool GenerateScreenshot() const { return FGenerateScreenshot; }
    void setGenerateScreenshot(bool on) { FGenerateScreenshot = on; }
    bool UseJpegFormat() const { return FJPEGScreenshot; }
    void setUseJpegFormat(bool on) { FJPEGScreenshot = on; }
    bool CollectInfo() const { return FCollectInfo; }
    void setCollectInfo(bool on) { FCollectInfo = on; }
    QString ReportBase() const { return FReportBase; }

    static QString UserName();
    static QString ComputerName();

    // The application's exception event.
    void Catcher(QObject* sender, const QString& what);

    // The clock used for report names (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    void DoGenerateScreenshot();
    void DoCollectInfo();

    bool FEnabled = false;
    bool FGenerateScreenshot = false;
    bool FJPEGScreenshot = false;
    bool FCollectInfo = false;
    QString FReportBase;
    std::function<QDateTime()> clock_;
};

} // namespace korvex
