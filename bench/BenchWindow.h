// The main window as the window benchmarks start it: its own Settings.ini in the temp folder
// (removed again), a fixed version, and no check that the library's files exist, since the
// benchmarks' paths are made up. Each benchmark adds its attributes and files on top.
#pragma once

#include "TfrmMain.h"
#include "platform/testing/GuiTest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

struct BenchWindow {
    std::string settings = (std::filesystem::temp_directory_path()
        / ("ovbench-" + std::to_string(getpid()) + "-Settings.ini"))
                               .string();
    std::unique_ptr<TfrmMain> form;

    BenchWindow()
    {
        StartGuiForTests();
        MainStartUp startUp;
        startUp.SettingsFileName = settings;
        startUp.ReadFileVersion = [] { return std::string("1.0.0.0"); };
        form = std::make_unique<TfrmMain>(nullptr, startUp);
        form->CurrentLibrary->CheckFileExists = nullptr;
    }
    ~BenchWindow()
    {
        form->CurrentLibrary->Modified = false;
        form.reset();
        std::filesystem::remove(settings);
    }
};
