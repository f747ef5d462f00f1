#pragma once

// The whole program started in-process on a folder of the test's own, with the machine's
// drives replaced where a test needs drives the machine does not have.

#include "fixtures.h"
#include "offline.h"
#include "platform/clock.h"
#include "platform/profilestore.h"
#include "platform/statestore.h"
#include "platform/systeminfo.h"
#include "qt/appcontroller.h"
#include "qt/gadgetwindow.h"
#include "qt/traymenu.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

struct Program {
    QTemporaryDir dir;
    fixtures::ExecutableIn files{dir.path().toStdString()};
    fixtures::BuiltRecord record;
    fixtures::Volumes volumes;
    fixtures::Locale locale;
    fixtures::Shell shell;
    std::unique_ptr<AppController> controller;

    QString settingsPath() const { return dir.filePath("settings.ini"); }
    // A settings file as a user might have left it.
    void writeSettings(const QByteArray& text) const {
        QFile out(settingsPath());
        out.open(QIODevice::WriteOnly);
        out.write(text);
    }
    QByteArray settingsText() const {
        QFile in(settingsPath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    std::string stored(const char* key) const {
        return platform::profileStore().readString(settingsPath().toStdString(), "Settings", key,
                                                   "<absent>");
    }
    void start() {
        controller = std::make_unique<AppController>(ProgramServices{
            files, platform::profileStore(), record, volumes, locale, shell, fixtures::noNetwork(),
            platform::systemInfo(), platform::clock(), platform::stateStore()});
    }
    GadgetWindow& gadget() const { return *controller->gadget(); }
    // The gadget's core: its look as the settings window sees it.
    Gadget& look() const { return *controller->program().gadget(); }
    Settings& settings() const { return *controller->program().settings(); }
    const ProgramIdentity& identity() const { return controller->program().identity(); }
    int dim(int x) const { return controller->gadget()->scaleDimension(x); }
};
