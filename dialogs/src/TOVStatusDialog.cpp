// The progress dialog: its properties, and the status window it makes, updates and frees.
#include "dialogs/TOVStatusDialog.h"

#include "dialogs/TfrmStatus.h"
#include "platform/Application.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/TTimer.h"
#include "resources/ProgramInfo.h"

namespace {

void pump()
{
    // Handles pending messages at once, so each change is painted before the caller's own work
    // goes on.
    Application->ProcessMessages();
}

} // namespace

TOVStatusDialog::TOVStatusDialog(TComponent* owner)
    : TComponent(owner)
    , m_about("v1.0 - " OV_HOME_PAGE)
{
}

TOVStatusDialog::~TOVStatusDialog()
{
    Destroying();
    // A window left behind would go on showing stale progress until the program ends.
    freeForm();
}

// m_form is cleared and its free notification dropped before the delete, so deleting does not come
// back through Notification for this form.
void TOVStatusDialog::freeForm()
{
    TfrmStatus* form = m_form;
    m_form = nullptr;
    if (!form)
        return;
    form->RemoveFreeNotification(this);
    delete form;
}

void TOVStatusDialog::Notification(TComponent* component, TOperation operation)
{
    // The application frees the window at the end of the run, possibly before this component.
    if (operation == opRemove && component == m_form)
        m_form = nullptr;
    TComponent::Notification(component, operation);
}

void TOVStatusDialog::SetCaption(std::string value)
{
    // Each setter stores the value, so a later Show uses it, and also updates the window if one is
    // showing.
    m_caption = std::move(value);
    if (m_form)
        m_form->SetCaption(m_caption);
    pump();
}

void TOVStatusDialog::SetStatusText(std::string value)
{
    m_statusText = std::move(value);
    if (m_form)
        m_form->lblStatusText->SetCaption(m_statusText);
    pump();
}

void TOVStatusDialog::SetStatusTextExtra(std::string value)
{
    m_statusTextExtra = std::move(value);
    if (m_form)
        m_form->lblStatusTextExtra->SetCaption(m_statusTextExtra);
    pump();
}

void TOVStatusDialog::SetShowTimeStart(bool value)
{
    m_showTimeStart = value;
    if (m_form) {
        m_form->lblStartTime->SetVisible(value);
        m_form->lblStart->SetVisible(value);
    }
    pump();
}

void TOVStatusDialog::SetShowTimeElapsed(bool value)
{
    m_showTimeElapsed = value;
    if (m_form) {
        m_form->lblElapsedTime->SetVisible(value);
        m_form->lblElapsed->SetVisible(value);
        // The elapsed-time timer runs only while elapsed time is shown.
        m_form->tmrUpdate->SetEnabled(value);
    }
    pump();
}

void TOVStatusDialog::SetShowProgressBar(bool value)
{
    m_showProgressBar = value;
    if (m_form)
        m_form->barProgress->SetVisible(value);
    pump();
}

void TOVStatusDialog::SetProgressMin(int value)
{
    m_progressMin = value;
    if (m_form)
        m_form->barProgress->SetMin(value);
    pump();
}

void TOVStatusDialog::SetProgressMax(int value)
{
    m_progressMax = value;
    if (m_form)
        m_form->barProgress->SetMax(value);
    pump();
}

void TOVStatusDialog::SetProgressPos(int value)
{
    m_progressPos = value;
    if (m_form)
        m_form->barProgress->SetPosition(value);
    pump();
}

void TOVStatusDialog::Show()
{
    // At most one window exists: an earlier one is freed before the new one gets every stored
    // property.
    freeForm();
    // Owned by the application but made directly, so that it never becomes the main form.
    m_form = new TfrmStatus(Application);
    // Lets Notification clear m_form if the application frees the window first.
    m_form->FreeNotification(this);
    TfrmStatus& form = *m_form;
    form.SetCaption(m_caption);
    form.lblStatusText->SetCaption(m_statusText);
    form.lblStatusTextExtra->SetCaption(m_statusTextExtra);
    form.barProgress->SetMin(m_progressMin);
    form.barProgress->SetMax(m_progressMax);
    form.barProgress->SetPosition(m_progressPos);
    form.barProgress->SetVisible(m_showProgressBar);
    form.lblStartTime->SetVisible(m_showTimeStart);
    form.lblStart->SetVisible(m_showTimeStart);
    form.lblElapsedTime->SetVisible(m_showTimeElapsed);
    form.lblElapsed->SetVisible(m_showTimeElapsed);
    form.tmrUpdate->SetEnabled(m_showTimeElapsed);
    form.Show();
    pump();
}

void TOVStatusDialog::Close()
{
    // Only the window goes. The properties stay, so a later Show rebuilds it with the same values.
    freeForm();
}
