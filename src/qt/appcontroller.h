#pragma once

#include "app/program.h"
#include "drives/driverows.h"
#include "qt/driverowsview.h"

#include <QWidget>
#include <memory>
#include <string>

class GadgetWindow;
class QTimer;
class TrayMenu;
class UpdateNotice;

// The program's hidden main window: never shown, it makes the program and starts it when it
// is made, owns the gadget window, the tray menu and the two timers (the drive refresh and the
// one that starts the update check), and brings the check's result onto the event loop.
class AppController : public QWidget, private ProgramFace, private EventQueue {
    Q_OBJECT

public:
    explicit AppController(const ProgramServices& services);
    ~AppController() override;

    ProgramCore& program() { return *program_; }
    const ProgramIdentity& identity() const { return program_->identity(); }
    GadgetWindow* gadget() const { return gadget_; }
    TrayMenu& tray() const { return *tray_; }
    DriveRows& rows() { return program_->rows(); }
    // The gadget window's rows; there is none before start-up made the window.
    DriveRowsView& rowsView() override;
    QTimer* updateCheckTimer() const { return updateCheckTimer_; }
    QTimer* refreshTimer() const { return refreshTimer_; }
    // The update notice, once this run's check has asked for it.
    UpdateNotice* updateNotice() const { return updateNotice_.get(); }

    bool event(QEvent* event) override;

    // The once-a-second refresh of the drive list, the gauges and their hover texts.
    void refreshDrives();

private:
    // ProgramFace
    void setCaption(const std::string& caption) override;
    GadgetView& makeGadget() override;
    void gadgetMade(Gadget& gadget) override;
    void showUpdateNotice(const std::string& productName, const std::string& serverVersion,
                          const std::string& downloadUrl, const std::string& homePage) override;
    // EventQueue
    void post(std::function<void()> call) override;

    ProgramServices services_;
    std::unique_ptr<TrayMenu> tray_;
    GadgetWindow* gadget_ = nullptr;
    QTimer* updateCheckTimer_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    std::unique_ptr<UpdateNotice> updateNotice_;
    // Last: destroyed first, waiting for the update check's worker while all it may post to
    // is still there.
    std::unique_ptr<ProgramCore> program_;
};
