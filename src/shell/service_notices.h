// The main menu's chart entry (`SpeedButton88`) while its online service is not set up in this
// build: it opens its page, which says so, instead of leaving the click without an answer. The
// page that talks to that service takes the same place (the library page "top") when it is
// installed. (The hub entry `SpeedButton97` is the hub's own, pages/hub.)
#pragma once
#include <QObject>

class QLabel;

namespace korvex {

class Navigation;

class ServiceNotices : public QObject {
    Q_OBJECT
public:
    // Builds the notice into the chart page of `nav`'s content and answers the main-menu entry.
    ServiceNotices(Navigation& nav, QObject* parent = nullptr);

    // The library page "top" with its chart view, titled as the chart entry.
    void showTopChart();

    QLabel* topChartNotice() const { return topNotice_; }

private:
    Navigation& nav_;
    QLabel* topNotice_ = nullptr;
};

} // namespace korvex
