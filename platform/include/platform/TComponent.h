// Components: objects with an owner that frees them, a name unique among the owner's
// components, and notification when a component they refer to goes away.
#pragma once

#include "platform/EnumSet.h"
#include "platform/TObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TOperation { opInsert, opRemove };
enum TComponentStateItem { csDestroying };
using TComponentState = EnumSet<TComponentStateItem>;

using TNotifyEvent = std::function<void(TObject& sender)>;

// Owns the components created with it as owner and frees them when it is freed. A component
// that holds a reference to another registers with FreeNotification and is told by
// Notification(other, opRemove) before the other is freed; Notification also reaches every
// component of the owner, so siblings drop their references too. Main thread only.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    TComponent* Owner() const noexcept { return m_owner; }
    const std::string& Name() const noexcept { return m_name; }
    // Raises EComponentError when another component of the owner has the name (ASCII case
    // ignored). Empty names never clash.
    void SetName(std::string name);

    int ComponentCount() const noexcept { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(std::string_view name) const;

    // Takes over component from its present owner.
    void InsertComponent(TComponent* component);
    // Gives up ownership: component is no longer freed by this one.
    void RemoveComponent(TComponent* component);
    // Frees every owned component, the last created first.
    void DestroyComponents();

    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    TComponentState ComponentState() const noexcept { return m_state; }

protected:
    // Told when component is inserted into or removed from this one's ownership, or when a
    // component registered with FreeNotification is about to be freed. Overrides call this one.
    virtual void Notification(TComponent* component, TOperation operation);
    // Marks the component as being destroyed; destructors of subclasses call it first so that
    // handlers running during destruction can tell.
    void Destroying() noexcept { m_state.Include(csDestroying); }

private:
    void insert(TComponent* component);
    void remove(TComponent* component);
    void removeNotifyLink(TComponent* component);

    TComponent* m_owner = nullptr;
    std::string m_name;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies;
    TComponentState m_state;
};
