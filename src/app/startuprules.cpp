/*
 * Settles two start-up questions without a window: which folder holds the settings file, and
 * whether the program reaches a display through X or must refuse to run, with a one-line reason.
 */
#include "app/startuprules.h"

#include "platform/display.h"
#include "platform/filesystem.h"

bool folderWritable(const std::string& folder, const platform::FileSystem& fs) {
    std::string probe = folder;
    if (probe.empty() || probe.back() != fs.separator())
        probe += fs.separator();
    return fs.probeCreate(probe + "chk.tmp");
}

std::string decideDataFolder(const std::string& exeFolder, const std::string& companyName,
                             const std::string& productName, const platform::FileSystem& fs) {
    const char sep = fs.separator();
    // Both tests must pass, so a writable folder that the user does not own alone still falls
    // through to the per-user data folder.
    if (fs.ownedByUserAlone(exeFolder) && folderWritable(exeFolder, fs))
        return exeFolder.empty() || exeFolder.back() != sep ? exeFolder + sep : exeFolder;
    const std::string base = fs.userDataFolder();
    // A fresh Linux account may not have its config folder yet; where it exists (always
    // on Windows) this creation fails and changes nothing.
    if (!base.empty())
        fs.createFolder(base);
    const std::string company = base + sep + companyName;
    const std::string product = company + sep + productName;
    // The company folder is made first because the product folder lies inside it; results are
    // ignored, so a folder that exists or cannot be made yields the same path.
    fs.createFolder(company);
    fs.createFolder(product);
    return product + sep;
}

DisplayDecision decideDisplay(const platform::DisplayFacts& facts) {
    DisplayDecision decision;
    if (facts.platformChosen)
        return decision;
    if (facts.xReachable) {
        decision.useXcb = true;
        return decision;
    }
    // Reasons go from most to least specific: an X server that refused, a named display that is
    // silent, a Wayland session with no X display, then no display at all.
    if (!facts.xRefusal.empty())
        decision.refusal = "Volumetta cannot run: the X display " + facts.xDisplay +
                           " (DISPLAY) turned it away (" + facts.xRefusal +
                           "); start it from the desktop session, whose XAUTHORITY lets it in.";
    else if (!facts.xDisplay.empty())
        decision.refusal =
            "Volumetta cannot run: the X display " + facts.xDisplay + " (DISPLAY) does not answer.";
    else if (facts.wayland)
        decision.refusal = "Volumetta cannot run: this Wayland session offers no X display "
                           "(Xwayland), which Volumetta needs to keep its window where you put "
                           "it and on top; start Xwayland or set DISPLAY.";
    else
        decision.refusal = "Volumetta cannot run: there is no display to show it on "
                           "(DISPLAY is not set).";
    return decision;
}
