/*
 * Tests of component ownership, naming and free notification. An owner frees what it owns when it
 * is destroyed, and names must be unique among one owner's components without regard to case.
 * Ownership can be moved with InsertComponent and RemoveComponent. A component told of another's
 * destruction through FreeNotification drops its reference. Probe writes its name from its
 * destructor into a vector the test owns, so the vector records the order of destruction.
 */
#include "platform/Exceptions.h"
#include "platform/TComponent.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records its death, and keeps a reference to another component that it drops when told.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>& deaths, std::string name)
        : TComponent(owner)
        , m_deaths(deaths)
    {
        SetName(std::move(name));
    }
    // The body runs before TComponent's destructor, so a probe is logged before anything it owns
    // is freed.
    ~Probe() override { m_deaths.push_back(Name()); }

    // Unregisters from the previous partner first, so a replaced partner's later death no longer
    // reaches this probe.
    void SetPartner(TComponent* partner)
    {
        if (m_partner)
            m_partner->RemoveFreeNotification(this);
        m_partner = partner;
        if (partner)
            partner->FreeNotification(this);
    }
    TComponent* Partner() const { return m_partner; }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == m_partner)
            m_partner = nullptr;
    }

private:
    std::vector<std::string>& m_deaths;
    TComponent* m_partner = nullptr;
};

} // namespace

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst)
{
    // Outlives the form's scope, since the probes append to it while the form frees them.
    std::vector<std::string> deaths;
    {
        TComponent form(nullptr);
        auto* panel = new Probe(&form, deaths, "panel");
        new Probe(panel, deaths, "button");
        new Probe(&form, deaths, "timer");
        EXPECT_EQ(form.ComponentCount(), 2);
        EXPECT_EQ(form.FindComponent("PANEL"), panel);
    }
    // Among the form's own, the last created goes first; button, owned by panel, follows panel.
    EXPECT_EQ(deaths, (std::vector<std::string> { "timer", "panel", "button" }));
}

TEST(Component, OwnershipMovesAndNamesStayUniqueUnderOneOwner)
{
    std::vector<std::string> deaths;
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto* a = new Probe(&first, deaths, "lstFiles");
    EXPECT_THROW(new Probe(&first, deaths, "LSTFILES"), EComponentError);
    new Probe(&second, deaths, "lstFiles");
    EXPECT_THROW(second.InsertComponent(a), EComponentError);
    EXPECT_EQ(a->Owner(), &first);
    a->SetName("lstAlbums");
    second.InsertComponent(a);
    EXPECT_EQ(a->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    second.RemoveComponent(a);
    EXPECT_EQ(a->Owner(), nullptr);
    delete a;
    EXPECT_EQ(second.ComponentCount(), 1);
}

TEST(Component, ReferencesAreDroppedWhenTheReferencedComponentGoes)
{
    std::vector<std::string> deaths;
    TComponent form(nullptr);
    auto* images = new Probe(&form, deaths, "imgIcons");
    auto* tree = new Probe(&form, deaths, "lstTree");
    auto* other = new Probe(nullptr, deaths, "elsewhere");
    tree->SetPartner(images);
    other->SetPartner(images);
    delete images;
    EXPECT_EQ(tree->Partner(), nullptr);
    EXPECT_EQ(other->Partner(), nullptr);

    // A holder that goes first unregisters; the held one's death must not reach it.
    auto* held = new Probe(&form, deaths, "held");
    other->SetPartner(held);
    delete other;
    delete held;
    EXPECT_EQ(deaths.back(), "held");
}
