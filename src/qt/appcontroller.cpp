#include "qt/appcontroller.h"

#include "base/log.h"
#include "qt/application.h"
#include "qt/dialogs.h"
#include "qt/gadgetwindow.h"
#include "qt/traymenu.h"
#include "qt/updatenotice.h"
#include "ui/windowrules.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace {

// The update check starts this long after start-up, once the gadget is on screen.
constexpr int kUpdateCheckDelayMs = 1000;
constexpr int kRefreshIntervalMs = 1000;

} // namespace

AppController::AppController(const ProgramServices& services)
    : QWidget(nullptr, Qt::FramelessWindowHint), services_(services),
      tray_(
          std::make_unique<TrayMenu>(TrayServices{services.files, services.shell, services.http})) {
    setObjectName("appController");
    program_ = std::make_unique<ProgramCore>(static_cast<ProgramFace&>(*this), *tray_, *tray_,
                                             static_cast<EventQueue&>(*this), services);
    tray_->setCommands(&program_->tray());

    // Both timers run from the first pass of the message loop, after creation is done.
    updateCheckTimer_ = new QTimer(this);
    updateCheckTimer_->setObjectName("updateCheckTimer");
    updateCheckTimer_->setInterval(kUpdateCheckDelayMs);
    updateCheckTimer_->setSingleShot(true);
    connect(updateCheckTimer_, &QTimer::timeout, this, [this] { program_->startUpdateCheck(); });
    updateCheckTimer_->start();
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName("refreshTimer");
    refreshTimer_->setInterval(kRefreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, &AppController::refreshDrives);
    refreshTimer_->start();

    if (runningApplication())
        runningApplication()->setHintHidePause(kHintHidePause);
    try {
        program_->startUp();
    } catch (const std::exception& error) {
        // The program runs on after a start-up error, with what was built so far.
        logging::warning("startup", error.what());
        if (runningApplication())
            runningApplication()->handleException(error);
        else
            throw;
    }
}

AppController::~AppController() {
    if (gadget_)
        gadget_->setGadget(nullptr);
    tray_->setCommands(nullptr);
    // The worker ends before the windows it might reach through a posted call go; such a call
    // still queued dies with this object.
    program_.reset();
    delete gadget_;
}

void AppController::refreshDrives() {
    program_->tick();
}

void AppController::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

GadgetView& AppController::makeGadget() {
    gadget_ = new GadgetWindow;
    // The program's other windows open above the gadget, also when it stays on top.
    dialogs::setOwnerWindow(gadget_);
    gadget_->setCommandMenu(tray_->commandMenu());
    gadget_->setTrayIcon(tray_->trayIcon());
    return *gadget_;
}

DriveRowsView& AppController::rowsView() {
    return gadget_->rowsView();
}

void AppController::gadgetMade(Gadget& gadget) {
    gadget_->setGadget(&gadget);
}

void AppController::showUpdateNotice(const std::string& productName,
                                     const std::string& serverVersion,
                                     const std::string& downloadUrl, const std::string& homePage) {
    updateNotice_ = std::make_unique<UpdateNotice>(productName, serverVersion, downloadUrl,
                                                   homePage, services_.shell);
}

namespace {

// A call posted to the controller, run on the event loop's thread when its turn comes; one
// still queued when the controller goes is dropped with it.
class PostedCall : public QEvent {
public:
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    explicit PostedCall(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}
    void run() const { call_(); }

private:
    std::function<void()> call_;
};

} // namespace

void AppController::post(std::function<void()> call) {
    // The queue takes the event over.
    QCoreApplication::postEvent(this, new PostedCall(std::move(call)));
}

bool AppController::event(QEvent* event) {
    if (event->type() == PostedCall::type()) {
        static_cast<PostedCall*>(event)->run();
        return true;
    }
    return QWidget::event(event);
}
