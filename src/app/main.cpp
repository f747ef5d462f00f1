#include "app/main.h"

#include "about/about.h"
#include "app/application.h"
#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/shell.h"
#include "app/versioninfo.h"
#include "drives/diskframe.h"
#include "drives/drivefacts.h"
#include "drives/gauge.h"
#include "drives/sizetext.h"
#include "feedback/feedback.h"
#include "online/check.h"
#include "online/newversion.h"
#include "online/service.h"
#include "platform/filesystem.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "platform/statestore.h"
#include "platform/volumes.h"
#include "settings/settingsform.h"
#include "settings/settingvalues.h"
#include "tray/helpaddress.h"
#include "tray/pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

TAppForm::TAppForm(AppState& state, const StartupServices& services)
    : QWidget(nullptr, Qt::FramelessWindowHint), state_(state), services_(services) {
    setObjectName("AppForm");

    CreateMenu();
    TrayIcon1 = new QSystemTrayIcon(ProgramIcon(), this);
    TrayIcon1->setObjectName("TrayIcon1");
    TrayIcon1->setToolTip(Application() ? Application()->Title : QString(kApplicationTitle));
    TrayIcon1->setContextMenu(PopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIcon1Click();
            });
    TrayIcon1->setVisible(true);

    // Both timers tick from the first pass of the message loop, after creation is done.
    TimerChecker = new QTimer(this);
    TimerChecker->setObjectName("TimerChecker");
    TimerChecker->setInterval(1000);
    connect(TimerChecker, &QTimer::timeout, this, &TAppForm::TimerCheckerTimer);
    TimerChecker->start();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TAppForm::Timer1Timer);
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

TAppForm::~TAppForm() {
    delete Form2;
}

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
    ApplyStoredAppearance();

    DriveList = ListLogicalDrives(services_.volumes);
    GaugeOlustur();

    // The default place: right and bottom edges at the work area's width and height.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = Form2->frameGeometry();
    int left = workArea.width() - frame.width();
    int top = workArea.height() - frame.height();

    // A stored place is taken unless it is 0 or beyond the primary screen's size (a window
    // left on a monitor that is gone); negative places (a monitor to the left) are taken.
    const QSize screenSize = QGuiApplication::primaryScreen()->geometry().size();
    TSettingsFile& ini = *state_.SettingsIni;
    if (const int stored = ini.ReadInteger("Settings", "Left", 0);
        stored != 0 && stored <= screenSize.width())
        left = stored;
    if (const int stored = ini.ReadInteger("Settings", "Top", 0);
        stored != 0 && stored <= screenSize.height())
        top = stored;
    const QSize frameExtra = frame.size() - Form2->size();
    if (const int height = ini.ReadInteger("Settings", "Height", 0); height > 200)
        Form2->resize(Form2->width(), height - frameExtra.height());
    if (const int width = ini.ReadInteger("Settings", "Width", 0); width > 200)
        Form2->resize(width - frameExtra.width(), Form2->height());
    if (const int transparency = ini.ReadInteger("Settings", "Transparency", 0); transparency > 0)
        Form2->setAlphaBlendValue(transparency & 0xFF);

    Form2->move(frame.x(), top);
    Form2->move(left, top);

    Timer1Timer();
    Form2->show();
    state_.SavePlacement = true;

    if (state_.SettingsIni->ReadInteger("Settings", "StayOnTop", 0) == 1) {
        StayOnTop1->setChecked(true);
        SetGadgetTopmost(true);
    }
}

void TAppForm::CreateMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto item = [this](const char* name, const QString& caption, const QString& picture,
                       void (TAppForm::*handler)()) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        if (!picture.isEmpty())
            action->setIcon(MenuPicture(picture));
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            // The handlers decide by the check mark as it was before the click, and set it
            // themselves; Qt has already flipped it by now.
            if (action->isCheckable())
                action->setChecked(!checked);
            (this->*handler)();
        });
        return action;
    };
    ShowWindow1 = item("ShowWindow1", "Show &Form", {}, &TAppForm::ShowWindow1Click);
    Settings1 = item("Settings1", "Settings...", "settings48", &TAppForm::Settings1Click);
    StayOnTop1 = item("StayOnTop1", "Stay On Top", "stayontop32", &TAppForm::StayOnTop1Click);
    StayOnTop1->setCheckable(true);
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName("N2");
    UpdateNotifications1 = item("UpdateNotifications1", "Update Notifications", {},
                                &TAppForm::UpdateNotifications1Click);
    UpdateNotifications1->setCheckable(true);
    UpdateNotifications1->setChecked(true);
    // Enabled once the update check of this run has finished and its state exists.
    UpdateNotifications1->setEnabled(false);
    Help1 = item("Help1", "Online Help", "help", &TAppForm::Help1Click);
    SendFeedback1 =
        item("SendFeedback1", "S&end Feedback...", "feedback", &TAppForm::SendFeedback1Click);
    About1 = item("About1", "&About...", "about", &TAppForm::About1Click);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName("N1");
    Exit1 = item("Exit1", "E&xit", "exit", &TAppForm::Exit1Click);
    PopupMenu1->setDefaultAction(Exit1);
    QFont bold = Exit1->font();
    bold.setBold(true);
    Exit1->setFont(bold);
}

void TAppForm::SetGadgetTopmost(bool topmost) {
    const bool visible = Form2->isVisible();
    const QRect frame = Form2->frameGeometry();
    // Changing the flag re-creates the native window; show it again in place, unfocused.
    Form2->setAttribute(Qt::WA_ShowWithoutActivating, true);
    Form2->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    Form2->move(frame.topLeft());
    if (visible)
        Form2->show();
    Form2->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TAppForm::TrayIcon1Click() {
    if (!Form2)
        return;
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TAppForm::ShowWindow1Click() {
    TrayIcon1Click();
}

void TAppForm::Settings1Click() {
    if (!Form2 || !state_.SettingsIni)
        return;
    settingsForms_.push_back(
        std::make_unique<TSettingsForm>(state_, *this, services_.files, services_.shell));
    settingsForms_.back()->show();
}

void TAppForm::StayOnTop1Click() {
    if (!Form2 || !state_.SettingsIni)
        return;
    const bool enter = !StayOnTop1->isChecked();
    StayOnTop1->setChecked(enter);
    state_.SettingsIni->WriteInteger("Settings", "StayOnTop", enter ? 1 : 0);
    SetGadgetTopmost(enter);
}

void TAppForm::UpdateNotifications1Click() {
    const bool enable = !UpdateNotifications1->isChecked();
    UpdateNotifications1->setChecked(enable);
    if (state_.UpdateState)
        state_.UpdateState->WriteInteger("Settings", "ShowUpdate", enable ? 1 : 0);
}

void TAppForm::Help1Click() {
    try {
        services_.shell.open(HelpAddress(state_.ProductName, ServiceHost()));
    } catch (...) {
        // A help page that cannot be opened is not worth a message.
    }
}

void TAppForm::SendFeedback1Click() {
    TFeedbackForm form(state_, services_.http);
    form.exec();
}

void TAppForm::About1Click() {
    TAboutBox box(state_, services_.shell, ServiceHost(),
                  services_.files.folderOf(services_.files.executablePath()));
    box.exec();
}

void TAppForm::Exit1Click() {
    if (Application())
        Application()->Terminate();
}

void TAppForm::ApplyStoredAppearance() {
    TSettingsFile& ini = *state_.SettingsIni;
    auto stored = [&](const char* key) { return ini.ReadString("Settings", key, ""); };
    // An empty text counts as absent; anything else must convert, or start-up stops here.
    if (const std::string text = stored("GaugeBackColor"); !text.empty())
        state_.GaugeBackColor = StringToColor(text);
    if (const std::string text = stored("GaugeForeColor"); !text.empty())
        state_.GaugeForeColor = StringToColor(text);
    if (const std::string text = stored("Textcolor"); !text.empty())
        Form2->setFontColor(StringToColor(text));
    if (const std::string text = stored("BackgroundColor"); !text.empty())
        Form2->setColor(StringToColor(text));
    if (const std::string text = stored("Fontname"); !text.empty()) {
        QFont font = Form2->font();
        font.setFamily(QString::fromStdString(text));
        Form2->setFont(font);
    }
    if (const std::string text = stored("Fontsize"); !text.empty())
        Form2->setFontSize(StrToInt(text));
    if (const std::string text = stored("Fontstyle"); !text.empty()) {
        state_.Fontstyle = StrToInt(text);
        const FontStyles styles = DecodeFontStyle(state_.Fontstyle);
        QFont font = Form2->font();
        font.setBold(styles.bold);
        font.setUnderline(styles.underline);
        font.setItalic(styles.italic);
        font.setStrikeOut(false);
        Form2->setFont(font);
    }
}

void TAppForm::GaugeOlustur() {
    LastDriveCount = static_cast<int>(DriveList.size());
    for (int slot = 0; slot < GaugeCount; ++slot) {
        TFrame1* row = Gauges[static_cast<std::size_t>(slot)];
        Gauges[static_cast<std::size_t>(slot)] = nullptr;
        delete row;
    }
    GaugeCount = 0;
    if (!Form2)
        return;

    // Walked backwards, each new row going on top, so the rows read in list order.
    int built = 0;
    for (auto it = DriveList.rbegin(); it != DriveList.rend(); ++it) {
        const std::string& root = *it;
        if (DriveReady(root, services_.volumes)) {
            auto* row = new TFrame1(Form2->ScaleDimension(3), Form2);
            Gauges[static_cast<std::size_t>(built)] = row;
            row->resize(Form2->width(), Form2->ScaleDimension(50));
            Form2->alignTop(row);

            const std::string label = VolumeLabel(root, services_.volumes, services_.locale);
            QString text = QString::fromStdString(DriveName(root, services_.volumes));
            if (!label.empty())
                text += "\n[" + QString::fromStdString(label) + "]";
            row->LabelDrive->setText(text);
            row->setDriveRoot(root);

            row->LabelDrive->setFont(Form2->font());
            SetPaletteColor(row->LabelDrive, QPalette::WindowText,
                            Form2->palette().color(QPalette::WindowText));

            row->setGaugeMargins(Form2->ScaleDimension(3), Form2->ScaleDimension(3));
            row->Gauge1->setBackColor(ColorToQColor(state_.GaugeBackColor));
            row->Gauge1->setForeColor(ColorToQColor(state_.GaugeForeColor));
            if (Application())
                row->Panel2->setToolTipDuration(Application()->HintHidePause);

            for (QWidget* element :
                 {static_cast<QWidget*>(row->LabelDrive), row->Panel1, row->Panel2})
                Form2->wireMouse(element);
            row->show();
            ++built;
        }
        Form2->resize(Form2->width(), Form2->ScaleDimension(built * 50));
        GaugeCount = built;
    }
}

void TAppForm::Timer1Timer() {
    // Without the gadget window (a start-up error before it existed) there is nothing to
    // keep current.
    if (!Form2)
        return;
    DriveList = ListLogicalDrives(services_.volumes);
    if (static_cast<int>(DriveList.size()) != LastDriveCount)
        GaugeOlustur();

    const char32_t separator = services_.locale.decimalSeparator();
    try {
        for (int slot = 0; slot < GaugeCount; ++slot) {
            TFrame1* row = Gauges[static_cast<std::size_t>(slot)];
            const std::string& root = row->DriveRoot();
            const platform::Volumes::Space space =
                root.empty() ? platform::Volumes::Space{} : services_.volumes.space(root);
            if (!space.ready) {
                row->Gauge1->setProgress(0);
                continue;
            }
            const std::int64_t free = space.free;
            const std::int64_t total = space.total;
            // Wraps rather than overflows when a failed query (-1) meets a huge total.
            const auto used = static_cast<std::int64_t>(static_cast<std::uint64_t>(total) -
                                                        static_cast<std::uint64_t>(free));
            if (row->noteSizeFigures(used, free, total, separator))
                row->setSizeHint(QString::fromStdString(SizeHint(used, free, total, separator)));
            row->Gauge1->setProgress(PercentUsed(used, total));
        }
    } catch (const std::exception&) {
        // A failing drive ends this tick's pass quietly; the next tick tries again.
    }
    // No forced repaint of the whole window: a gauge whose figure changed has already
    // asked for its own, and Qt paints those together in the next pass of the event loop.
}

void TAppForm::TimerCheckerTimer() {
    if (CheckStarted == 0) {
        CheckStarted = 1;
        CheckSetup setup;
        setup.AppCaption = state_.AppCaption;
        setup.AppVersion = state_.AppVersion;
        // The platform's per-user store: a registry key on Windows, a file in the user's
        // config folder elsewhere.
        setup.StateFile = platform::stateStore().location(services_.files, state_.CompanyName,
                                                          state_.ProductName);
        try {
            setup.ServiceAddress = CheckServiceAddress();
        } catch (const std::exception&) {
            // Without an address the check fails quietly, as with an unreachable service.
        }
        setup.ShortDate = services_.locale.shortDateFormat();
        check_ = std::make_shared<CheckResult>();
        TChecker::Start(std::move(setup),
                        {services_.http, services_.system, services_.clock, platform::stateStore()},
                        check_);
        return;
    }
    if (!check_ || !check_->CheckDone.load(std::memory_order_acquire))
        return;

    TimerChecker->stop();
    // The worker is done with the state; from here on only the menu writes through it.
    state_.UpdateState = std::move(check_->UpdateState);
    UpdateNotifications1->setEnabled(true);
    if (check_->ShowUpdateValue == 0)
        UpdateNotifications1->setChecked(false);
    if (check_->UpdateAvailable && !NewVer) {
        std::string homePage;
        try {
            homePage = HomePageAddress(ServiceHost());
        } catch (const std::exception&) {
            // The link then opens nothing but the download address.
        }
        NewVer = std::make_unique<TNewVer>(state_.ProductName, check_->ServerVersion,
                                           check_->DownloadURL, homePage, services_.shell);
    }
}
