#include "app/commandline.h"
#include "app/startuprules.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/filesystem.h"
#include "platform/httpclient.h"
#include "platform/instancemarker.h"
#include "platform/locale.h"
#include "platform/profilestore.h"
#include "platform/shell.h"
#include "platform/statestore.h"
#include "platform/systeminfo.h"
#include "platform/versionresource.h"
#include "platform/volumes.h"
#include "qt/appcontroller.h"
#include "qt/application.h"
#include "qt/pictures.h"
#include "ui/windowrules.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The program's own options need no display, so they are answered before Qt is asked
    // for one.
    if (const auto answer =
            answerCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                              {platform::fileSystem(), platform::profileStore(),
                               platform::versionResource(), platform::volumes()})) {
        std::fputs(answer->out.c_str(), stdout);
        std::fputs(answer->err.c_str(), stderr);
        return answer->exitCode;
    }

    // Without a display Qt would abort with a core dump; a user gets the reason instead.
    const DisplayDecision display = decideDisplay(platform::displayFacts(argc, argv));
    if (!display.refusal.empty()) {
        std::fprintf(stderr, "%s\n", display.refusal.c_str());
        return 1;
    }
    if (display.useXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");

    const auto marker = platform::createInstanceMarker(kInstanceMarkerName);

    // Window sizes are designed at 96 dpi and scaled by the program itself; Qt scaling on
    // top of that would apply the factor twice.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setTitle(kApplicationTitle);
    app.setApplicationName(kApplicationTitle);
    app.setWindowIcon(programIcon());

    AppController controller({platform::fileSystem(), platform::profileStore(),
                              platform::versionResource(), platform::volumes(), platform::locale(),
                              platform::shell(), platform::httpClient(), platform::systemInfo(),
                              platform::clock(), platform::stateStore()});
    const int code = app.exec();
    // "Exit" may come while the update check waits on the service. Its request is given up,
    // which ends the helper that posts it at once; the controller then waits for the check's
    // worker before anything it uses is destroyed.
    platform::httpClient().abandonRequests();
    return code;
}
