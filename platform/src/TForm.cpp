// Forms: top-level windows, closing, modal showing and deferred freeing.
#include "platform/TForm.h"

#include "GuiPrivate.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QGuiApplication>

TForm::TForm(TComponent* owner)
    : TWinControl(owner)
{
    // A form stays hidden until it is shown.
    m_visible = false;
    m_parentFont = false;
}

TForm::~TForm()
{
    Destroying();
    DestroyHandle();
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.TopLevel = true;
}

void TForm::CreateWnd()
{
    TWinControl::CreateWnd();
    if (HostWidget* host = WindowAccess::Data(*this).host)
        host->setWindowTitle(QString::fromStdString(m_caption));
}

void TForm::SetCaption(std::string value)
{
    m_caption = std::move(value);
    if (HostWidget* host = WindowAccess::Data(*this).host)
        host->setWindowTitle(QString::fromStdString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TForm::SetVisible(bool value)
{
    HostWidget* host = WindowAccess::Data(*this).host;
    if (value == Visible() && (!value || (host && host->isVisible())))
        return;
    TControl::SetVisible(value);
    if (value) {
        HandleNeeded();
        host = WindowAccess::Data(*this).host;
        host->show();
        // The offscreen platform of the tests has no stacking order to change.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            host->raise();
        host->activateWindow();
        DoShow();
    } else if (host)
        host->hide();
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(*this);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(*this, action);
}

void TForm::Close()
{
    if (m_modal) {
        // ShowModal asks CloseQuery and OnClose once it sees the result.
        m_modalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caFree)
        Release();
    else
        Hide();
}

TModalResult TForm::ShowModal()
{
    if (Visible() || m_modal)
        throw EInvalidOperation("Cannot make a visible window modal.");
    HandleNeeded();
    const HWND handle = Handle();
    WindowAccess::Data(*this).host->setWindowModality(Qt::ApplicationModal);
    m_modal = true;
    m_modalResult = mrNone;
    // Whatever ends the loop, the form is left hidden and modeless, if it still exists.
    struct Leave {
        TForm* form;
        HWND handle;
        ~Leave()
        {
            if (FindControl(handle) != form)
                return;
            form->m_modal = false;
            form->Hide();
            if (HostWidget* host = WindowAccess::Data(*form).host)
                host->setWindowModality(Qt::NonModal);
        }
    } leave { this, handle };
    Show();
    TModalResult result = mrNone;
    for (;;) {
        Application->HandleMessage();
        if (FindControl(handle) != this)
            return result == mrNone ? mrCancel : result; // freed while it was shown
        result = m_modalResult;
        if (Application->Terminated())
            return result == mrNone ? mrCancel : result;
        if (result == mrNone)
            continue;
        TCloseAction action = caHide;
        if (CloseQuery())
            DoClose(action);
        else
            action = caNone;
        if (action != caNone)
            return result;
        m_modalResult = result = mrNone;
    }
}

void TForm::Release() { PostMessage(Handle(), CM_RELEASE); }

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case CM_RELEASE:
        delete this;
        break;
    default:
        TWinControl::WndProc(message);
        break;
    }
}
