// Every main window the tests make starts without the splash and keeps its settings in a
// folder of its own, never in the user's configuration.
#include "TempDir.h"
#include "TfrmMain.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_config = std::make_unique<TempDir>();
        setenv("XDG_CONFIG_HOME", m_config->path().c_str(), 1);
        TfrmMain::DefaultStartUp().ShowSplash = nullptr;
    }
    void TearDown() override { m_config.reset(); }

private:
    std::unique_ptr<TempDir> m_config;
};

[[maybe_unused]] const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

} // namespace
