#include "app/main.h"

#include "app/application.h"
#include "app/appstate.h"
#include "app/gadgetwindow.h"
#include "app/shell.h"
#include "app/versioninfo.h"
#include "drives/diskframe.h"
#include "drives/drivefacts.h"
#include "drives/gauge.h"
#include "drives/sizetext.h"
#include "platform/filesystem.h"
#include "platform/locale.h"

#include <QGuiApplication>
#include <QLabel>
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

    DriveList = ListLogicalDrives(services_.volumes);
    GaugeOlustur();

    // The default place: right and bottom edges at the work area's width and height.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = Form2->frameGeometry();
    const int left = workArea.width() - frame.width();
    const int top = workArea.height() - frame.height();

    Form2->move(frame.x(), top);
    Form2->move(left, top);

    Timer1Timer();
    Form2->show();
    state_.SavePlacement = true;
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
            QString text = QString::fromStdString(root);
            if (!label.empty())
                text += "\n[" + QString::fromStdString(label) + "]";
            row->LabelDrive->setText(text);
            row->setDriveRoot(root);

            row->LabelDrive->setFont(Form2->font());
            QPalette labelColors = row->LabelDrive->palette();
            labelColors.setColor(QPalette::WindowText,
                                 Form2->palette().color(QPalette::WindowText));
            row->LabelDrive->setPalette(labelColors);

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
            if (!DriveReady(root, services_.volumes)) {
                row->Gauge1->setProgress(0);
                continue;
            }
            const std::int64_t free = DriveFreeBytes(root, services_.volumes);
            const std::int64_t total = DriveTotalBytes(root, services_.volumes);
            // Wraps rather than overflows when a failed query (-1) meets a huge total.
            const auto used = static_cast<std::int64_t>(static_cast<std::uint64_t>(total) -
                                                        static_cast<std::uint64_t>(free));
            row->setSizeHint(QString::fromStdString(SizeHint(used, free, total, separator)));
            row->Gauge1->setProgress(PercentUsed(used, total));
        }
    } catch (const std::exception&) {
        // A failing drive ends this tick's pass quietly; the next tick tries again.
    }
    // No forced repaint of the whole window: a gauge whose figure changed has already
    // asked for its own, and Qt paints those together in the next pass of the event loop.
}
