// Ownership, names and free notification of components.
#include "platform/TComponent.h"

#include "platform/Checked.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner)
{
    // Joining goes through InsertComponent, so the owner lists this component and hears opInsert
    // before any derived constructor runs.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Partners first, so nobody keeps a reference while the owned components go.
    while (!m_freeNotifies.empty()) {
        // Each pass pops one link here and drops the mirror link from the partner before telling
        // it, so the partner's own RemoveFreeNotification finds nothing left and the list shrinks
        // by one each time.
        TComponent* partner = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        partner->removeNotifyLink(this);
        partner->Notification(this, opRemove);
    }
    // Owned components are deleted while this one still has its owner.
    DestroyComponents();
    // A component freed by its owner's DestroyComponents already had m_owner cleared by remove(),
    // so it skips this.
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::SetName(std::string name)
{
    if (name == m_name)
        return;
    // Empty names are never checked, so any number of unnamed components can share an owner.
    if (!name.empty() && m_owner) {
        TComponent* other = m_owner->FindComponent(name);
        // Finding itself is not a clash, since SameText may match the new name against this
        // component's current one.
        if (other && other != this)
            throw EComponentError("A component named " + name + " already exists.");
    }
    m_name = std::move(name);
}

TComponent* TComponent::Components(int index) const
{
    CheckIndex(index, m_components.size());
    return m_components[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : m_components)
        if (SameText(c->m_name, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    // Inserting into the owner it already has does nothing.
    if (!component || component->m_owner == this)
        return;
    // The clash check comes before leaving the old owner, so a throw leaves the component where it
    // was.
    if (!component->m_name.empty() && FindComponent(component->m_name))
        throw EComponentError("A component named " + component->m_name + " already exists.");
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->m_owner != this)
        return;
    // The owner and its children are told while the component is still listed; Notification skips
    // passing the news to the component itself.
    Notification(component, opRemove);
    remove(component);
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        TComponent* c = m_components.back();
        // remove() clears m_owner first, so the destructor does not call RemoveComponent back on
        // this owner.
        remove(c);
        delete c;
    }
}

void TComponent::insert(TComponent* component)
{
    m_components.push_back(component);
    component->m_owner = this;
}

void TComponent::remove(TComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it != m_components.end())
        m_components.erase(it);
    component->m_owner = nullptr;
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Links are kept on both sides, and never twice.
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) == m_freeNotifies.end())
        m_freeNotifies.push_back(component);
    if (std::find(component->m_freeNotifies.begin(), component->m_freeNotifies.end(), this)
        == component->m_freeNotifies.end())
        component->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    removeNotifyLink(component);
    component->removeNotifyLink(this);
}

void TComponent::removeNotifyLink(TComponent* component)
{
    auto it = std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component);
    if (it != m_freeNotifies.end())
        m_freeNotifies.erase(it);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    // A component that is going away loses its free-notification links here, so neither side keeps
    // a pointer to it.
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Copy: a component told here may free or move others.
    std::vector<TComponent*> owned = m_components;
    for (TComponent* c : owned)
        if (c != component
            && std::find(m_components.begin(), m_components.end(), c) != m_components.end())
            c->Notification(component, operation);
}
