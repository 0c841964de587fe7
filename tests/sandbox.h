#pragma once
// Points every folder the program reads or writes below `root`, so no test or
// fuzz run touches the user's own files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline void sandbox_env(const QString& r) {
    for (const char* sub : {"home", "prog", "appdata", "programdata", "config", "data"}) QDir(r).mkpath(sub);
    qputenv("HOME", (r + "/home").toUtf8());
    qputenv("CARTOLOOM_HOME", (r + "/prog").toUtf8());
    qputenv("CARTOLOOM_REGISTRY", (r + "/config/registry.reg").toUtf8());
    qputenv("APPDATA", (r + "/appdata").toUtf8());
    qputenv("PROGRAMDATA", (r + "/programdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/data").toUtf8());
    // Qt's runtime folder, else made as /tmp/runtime-<user>: its owner's alone.
    QDir(r).mkpath("runtime");
    QFile::setPermissions(r + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (r + "/runtime").toUtf8());
    qunsetenv("CARTOLOOM_ANSWERS");
}
