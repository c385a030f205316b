// The about box component: shows the program's about box, modally or as a splash.
#pragma once

#include "platform/TComponent.h"

#include <string>

// Each call makes a new window (TfrmAbout, owned by the application), shows it through the
// prompts seam, which scripted tests record instead, and frees it when it has closed. Main
// thread only.
class TOVAboutBox : public TComponent {
public:
    explicit TOVAboutBox(TComponent* owner);

    // The web address the box shows as its link; empty by default.
    const std::string& HomePage() const noexcept { return m_homePage; }
    void SetHomePage(std::string value) { m_homePage = std::move(value); }

    // Shows the about box with its OK button and returns when it has closed.
    void About();
    // Shows the about box as a splash for Seconds and returns when it has closed (earlier on a
    // click or Escape). 0 returns at once, showing nothing; a negative value raises
    // ERangeError.
    void Splash(int Seconds);

private:
    std::string m_homePage;
};
