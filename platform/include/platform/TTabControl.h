// Tabs: a strip of tabs along the top of a control. TTabControl keeps a caption and an object of
// the caller's per tab; TPageControl shows one of its pages (TTabSheet) under the strip.
#pragma once

#include "platform/TCustomControl.h"

#include <string>
#include <vector>

// The strip takes the top of the window (outside the client area, so children align below it).
// A click on a tab selects it and runs Change; selecting from code never does. Main thread only.
class TCustomTabControl : public TCustomControl {
public:
    explicit TCustomTabControl(TComponent* owner);

    int TabIndex() const noexcept { return m_tabIndex; }
    int TabHeight();
    // A tab's place in window coordinates (the strip starts at the window's top left).
    TRect TabRect(int index);
    // The tab at a point in window coordinates, or -1.
    int IndexOfTabAt(TPoint windowPoint);

    void WndProc(TMessage& message) override;

protected:
    virtual int TabCount() const = 0;
    virtual std::string TabCaption(int index) const = 0;
    // Selects the tab (-1 for none) without running Change.
    virtual void SelectTab(int index);
    // The user picked another tab.
    virtual void Change() { }
    void TabsChanged();

private:
    void paintStrip(TCanvas& canvas);

    int m_tabIndex = -1;
};

// Tabs with a caption and an object each; the objects are the caller's and never freed here.
// OnChange runs when the user picks another tab.
class TTabControl : public TCustomTabControl {
public:
    explicit TTabControl(TComponent* owner);
    ~TTabControl() override;

    int Count() const noexcept { return static_cast<int>(m_tabs.size()); }
    const std::string& Caption(int index) const;
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);
    // Appends a tab and returns its index; the first tab becomes the selected one.
    int AddTab(std::string caption, TObject* object = nullptr);
    // Removes the tab; when it was the selected one, none is selected.
    void DeleteTab(int index);
    void Clear();
    // Raises ERangeError for an index outside -1 .. Count() - 1.
    void SetTabIndex(int value);

    TNotifyEvent OnChange;

protected:
    int TabCount() const override { return Count(); }
    std::string TabCaption(int index) const override { return Caption(index); }
    void Change() override;

private:
    struct Tab {
        std::string caption;
        TObject* object;
    };
    std::vector<Tab> m_tabs;
};

class TPageControl;

// A page of a page control: a child control of it that fills the area under the tabs while it
// is the active page and hides otherwise.
class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    TPageControl* PageControl() const noexcept { return m_pageControl; }
    // Takes the page into pageControl (as its last page), or out of any with nullptr.
    void SetPageControl(TPageControl* pageControl);

private:
    friend class TPageControl;
    std::string m_caption;
    TPageControl* m_pageControl = nullptr;
};

// Pages in the order they were added; one of them shows under its tab. OnChange runs when the
// user picks another page.
class TPageControl : public TCustomTabControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const noexcept { return static_cast<int>(m_pages.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);

    TNotifyEvent OnChange;

protected:
    int TabCount() const override { return PageCount(); }
    std::string TabCaption(int index) const override;
    void SelectTab(int index) override;
    void Change() override;

private:
    friend class TTabSheet;
    void insertPage(TTabSheet* page);
    void removePage(TTabSheet* page);

    std::vector<TTabSheet*> m_pages;
};
