// The main menu's chart (`SpeedButton88`) and hub (`SpeedButton97`) entries while their online
// services are not set up in this build: each opens its own page, which says so, instead of
// leaving the click without an answer. The pages that talk to those services take the same
// places (the library page "top" and the main page "hub") when they are installed.
#pragma once
#include <QObject>

class QLabel;

namespace korvex {

class Navigation;

class ServiceNotices : public QObject {
    Q_OBJECT
public:
    // Builds the notices into the chart and hub pages of `nav`'s content and answers the two
    // main-menu entries.
    ServiceNotices(Navigation& nav, QObject* parent = nullptr);

    // The library page "top" with its chart view, titled as the chart entry.
    void showTopChart();
    // The main page "hub", titled as the hub entry.
    void showHub();

    QLabel* topChartNotice() const { return topNotice_; }
    QLabel* hubNotice() const { return hubNotice_; }

private:
    Navigation& nav_;
    QLabel* topNotice_ = nullptr;
    QLabel* hubNotice_ = nullptr;
};

} // namespace korvex
