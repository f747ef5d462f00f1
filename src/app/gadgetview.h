#pragma once

#include "settings/gadgetlook.h"
#include "ui/windowrules.h"

#include <cstdint>
#include <string>

// The gadget window as the core sees it. The face draws it, settles it where the window
// manager lets it (frame, timers and quirks are the face's), and tells the core what the
// user does: Gadget's settlingStarted, settled, moved, resized, closed and menuAsked. A move or
// size that cannot be stored is told through showWriteFailure, above the gadget window.
class GadgetView : public WriteFailureView {
public:
    virtual ~GadgetView() = default;

    virtual void setCaption(const std::string& caption) = 0;
    // Colours in the settings file's layout; system colours stay system colours.
    virtual void setBackgroundColor(std::uint32_t color) = 0;
    // The text colour and font are also those of every drive row's label, rows built later
    // too.
    virtual void setTextColor(std::uint32_t color) = 0;
    // Points of 0 or less are the design size.
    virtual void setFontSpec(const FontSpec& font) = 0;
    // 0 transparent to 255 opaque.
    virtual void setOpacity(int alpha) = 0;
    // Every screen of the desktop with its work area (the screen less the panels), the
    // primary one first, in screen pixels.
    virtual ScreenLayout screens() const = 0;
    // The outer place and size, frame included; the view settles the window there, its
    // client never less high than the minimum below (outerBox).
    virtual void placeOuter(const OuterPlacement& placement) = 0;
    // Where the window is now, frame included, and the frame's widths on each side (none
    // while no window manager has framed it).
    virtual ScreenBox outerGeometry() const = 0;
    virtual FrameExtents frameExtents() const = 0;
    // Neither the user nor a placement makes the client less high than this.
    virtual void setMinimumClientHeight(int height) = 0;
    virtual void showWindow() = 0;
    // Shown, in front and active.
    virtual void bringBack() = 0;
    // Topmost or not, without moving, resizing or activating the window.
    virtual void keepOnTop(bool topmost) = 0;
    // Whether a hidden window can be brought back: the desktop has a notification area
    // for the tray icon, or the window has no tray icon to remind of.
    virtual bool hasTray() const = 0;
    // A balloon from the tray icon.
    virtual void showBalloon(const std::string& title, const std::string& text) = 0;
    // The tray icon's command menu at the pointer.
    virtual void openMenu() = 0;
    virtual void endProgram() = 0;
};
