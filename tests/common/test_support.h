// Helpers shared by the tests: a throw-away program folder laid out like the shipped one.
#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace korvex::test {

// A temporary program folder with a copy of the shipped data folder; the program's
// ProgramFolder points at it for the fixture's life.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withShippedData = true);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// Makes a FIFO at `path` and runs `use` on another thread. True when `use` returns within
// `waitMs` while no one writes to the FIFO; when it hangs instead (an open or read that blocks),
// a writer is attached and closed so that it returns, and the answer is false.
bool returnsWithoutWriter(const QString& path, const std::function<void()>& use, int waitMs = 5000);

} // namespace korvex::test
