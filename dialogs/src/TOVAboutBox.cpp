// The about box component: a new window for each showing, through the prompts seam.
#include "dialogs/TOVAboutBox.h"

#include "dialogs/TfrmAbout.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Prompts.h"
#include "platform/TLabel.h"

#include <memory>

namespace {

// Owned by the application but made directly, so that it never becomes the main form; freed
// here when it has closed.
std::unique_ptr<TfrmAbout> makeForm(const std::string& homePage)
{
    auto form = std::make_unique<TfrmAbout>(Application);
    form->lblWeb->SetCaption(homePage);
    return form;
}

} // namespace

TOVAboutBox::TOVAboutBox(TComponent* owner)
    : TComponent(owner)
{
}

void TOVAboutBox::About()
{
    const std::unique_ptr<TfrmAbout> form = makeForm(m_homePage);
    Prompts().ShowAbout(
        { false, 0, form->Caption(), form->Lines() }, [&form] { form->ShowModal(); });
}

void TOVAboutBox::Splash(int Seconds)
{
    if (Seconds < 0)
        throw ERangeError();
    if (Seconds == 0)
        return;
    const std::unique_ptr<TfrmAbout> form = makeForm(m_homePage);
    Prompts().ShowAbout({ true, Seconds, form->Caption(), form->Lines() },
        [&form, Seconds] { form->ShowSplash(Seconds); });
}
