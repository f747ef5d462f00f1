#include "app/main.h"

#include "app/appstate.h"
#include "app/application.h"
#include "app/gadgetwindow.h"
#include "app/shell.h"
#include "app/versioninfo.h"
#include "platform/filesystem.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

TAppForm::TAppForm(AppState& state, const StartupServices& services)
    : QWidget(nullptr, Qt::FramelessWindowHint), state_(state), services_(services) {
    setObjectName("AppForm");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    TrayIcon1 = new QSystemTrayIcon(QGuiApplication::windowIcon(), this);
    TrayIcon1->setObjectName("TrayIcon1");
    TrayIcon1->setToolTip(Application() ? Application()->Title : QString(kApplicationTitle));
    TrayIcon1->setContextMenu(PopupMenu1);
    TrayIcon1->setVisible(true);

    // Both timers tick from the first pass of the message loop, after creation is done.
    TimerChecker = new QTimer(this);
    TimerChecker->setObjectName("TimerChecker");
    TimerChecker->setInterval(1000);
    TimerChecker->start();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    Timer1->start();

    try {
        FormCreate();
    } catch (const std::exception& error) {
        // The program runs on after a start-up error, with what was built so far.
        if (Application())
            Application()->HandleException(error);
        else
            throw;
    }
}

TAppForm::~TAppForm() { delete Form2; }

void TAppForm::FormCreate() {
    const std::string exe = services_.files.executablePath();

    TEXEVersionData version;
    GetEXEVersionData(exe, version, services_.versions);
    state_.CompanyName = version.CompanyName;
    state_.ProductName = version.ProductName;

    state_.AppVersion = VersionText(FileVersionMS(exe, services_.versions));

    state_.AppCaption = state_.CompanyName + " - " + state_.ProductName;
    setWindowTitle(QString::fromStdString(state_.AppCaption));

    if (Application())
        Application()->HintHidePause = kHintHidePause;

    Form2 = new TForm2(state_);
    Form2->setCommandMenu(PopupMenu1);
    Form2->setTrayIcon(TrayIcon1);

    state_.DataFolder = DecideDataFolder(services_.files.folderOf(exe), state_.CompanyName,
                                         state_.ProductName, services_.files);
    state_.SettingsIni =
        std::make_unique<TSettingsFile>(state_.DataFolder + "settings.ini", services_.profiles);

    state_.GaugeForeColor = 10708548;
    state_.GaugeBackColor = 16777215;

    // The default place: right and bottom edges at the work area's width and height.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = Form2->frameGeometry();
    const int left = workArea.width() - frame.width();
    const int top = workArea.height() - frame.height();

    Form2->move(frame.x(), top);
    Form2->move(left, top);

    Form2->show();
    state_.SavePlacement = true;
}
