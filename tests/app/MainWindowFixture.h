// A main window started with the tests' own seams: no splash, settings in a temporary folder,
// a fixed version, and a record of the update checks it starts.
#pragma once

#include "TempDir.h"
#include "TfrmMain.h"
#include "platform/Application.h"
#include "platform/testing/GuiTest.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class MainWindowFixture : public GuiTest {
protected:
    TempDir dir;
    std::string settingsFile = dir.file("config/ovduderozuzozu/Settings.ini");
    // What start-up did, in order: "splash", "version", "check silent", "check shown".
    std::vector<std::string> startUpLog;

    MainStartUp startUp()
    {
        MainStartUp s;
        s.ShowSplash = [this](TfrmMain&) { startUpLog.push_back("splash"); };
        s.SettingsFileName = settingsFile;
        s.ReadFileVersion = [this] {
            startUpLog.push_back("version");
            return std::string("1.2.3.4");
        };
        // An update address, so the start-up check runs; the recording seam never fetches it.
        s.UpdateInfoURL = "http://127.0.0.1:9/version.dat";
        s.CheckForUpdates = [this](TfrmMain& form, bool shown) {
            startUpLog.push_back(
                std::string(shown ? "check shown" : "check silent") + " " + form.CurrentVer);
        };
        return s;
    }

    void writeSettings(const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path());
        std::ofstream(settingsFile, std::ios::binary) << text;
    }

    std::string readFile(const std::string& fileName)
    {
        std::ifstream in(fileName, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto form = std::make_unique<TfrmMain>(nullptr, startUp());
        form->CurrentLibrary->CheckFileExists = nullptr;
        return form;
    }
};
