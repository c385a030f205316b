// The tree's once-per-process start-up and teardown; the registry of its clipboard formats is
// TreeClipboard.cpp's. The pictures themselves are drawn in TreeImages.cpp.
#include "treeview/TreeGlobals.h"

#include "TWorkerThread.h"
#include "TreeImages.h"
#include "platform/DataDrag.h"
#include "treeview/TTreeDataObject.h"
#include "treeview/TreeClipboard.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace treeview {

namespace {

// The lists by kind; ckCustom's slot stays empty.
constexpr std::size_t KindCount = std::size_t(ckSystemFlat) + 1;

// Process-wide state, built by InitializeGlobals and torn down by FinalizeGlobals under
// g_startMutex. The accessor functions below read it without taking that lock.
struct Globals {
    bool initialized = false;
    // Slots are indexed by TCheckImageKind. InitializeGlobals fills the five mapped strips, XP and
    // the two system lists built from the dark and flat ones.
    std::array<std::unique_ptr<TImageList>, KindCount> checkImages;
    std::unique_ptr<TImageList> utilities;
    // Holds 0 until InitializeGlobals registers the reference format, and goes back to 0 in
    // FinalizeGlobals.
    std::uint16_t treeReferenceFormat = 0;
};

// A function-local static, so the instance is built on the first call, whichever accessor makes
// it.
Globals& globals()
{
    static Globals instance;
    return instance;
}

std::mutex g_startMutex;

// Draws the named strip in memory and cuts it into a new list of square images. FillImageList
// throws if the name gives an empty strip.
std::unique_ptr<TImageList> loadList(const char* name, bool mapColors)
{
    auto list = std::make_unique<TImageList>();
    FillImageList(*list, InternalImageStrip(name), name, mapColors);
    return list;
}

// Every cursor is drawn 32 x 32 with its hot spot at the centre, and registered with Screen under
// its id.
void registerCursors()
{
    struct NamedCursor {
        TCursor id;
        const char* name;
        TPoint hotSpot;
    };
    static constexpr std::array<NamedCursor, 12> Cursors { {
        { crHeaderSplit, "TREE_HEADERSPLIT", { 16, 16 } },
        { crTreeMoveAll, "TREE_MOVEALL", { 16, 16 } },
        { crTreeMoveEW, "TREE_MOVEEW", { 16, 16 } },
        { crTreeMoveNS, "TREE_MOVENS", { 16, 16 } },
        { crTreeMoveNW, "TREE_MOVENW", { 16, 16 } },
        { crTreeMoveSW, "TREE_MOVESW", { 16, 16 } },
        { crTreeMoveW, "TREE_MOVEW", { 16, 16 } },
        { crTreeMoveNE, "TREE_MOVENE", { 16, 16 } },
        { crTreeMoveSE, "TREE_MOVESE", { 16, 16 } },
        { crTreeMoveE, "TREE_MOVEE", { 16, 16 } },
        { crTreeMoveN, "TREE_MOVEN", { 16, 16 } },
        { crTreeMoveS, "TREE_MOVES", { 16, 16 } },
    } };
    for (const NamedCursor& cursor : Cursors)
        Screen->SetCursors(cursor.id, CursorImage(cursor.name), cursor.hotSpot);
}

} // namespace

// A later call returns at once until FinalizeGlobals clears the flag, so every tree may call this.
void InitializeGlobals()
{
    std::lock_guard lock(g_startMutex);
    Globals& g = globals();
    if (g.initialized)
        return;
    // Set first, so that a failure below is not retried by every following tree.
    g.initialized = true;

    g.treeReferenceFormat = RegisterClipboardFormatName("String Tree Reference");

    g.checkImages[ckLightCheck] = loadList("TREE_CHECK_LIGHT", true);
    g.checkImages[ckDarkCheck] = loadList("TREE_CHECK_DARK", true);
    g.checkImages[ckLightTick] = loadList("TREE_TICK_LIGHT", true);
    g.checkImages[ckDarkTick] = loadList("TREE_TICK_DARK", true);
    g.checkImages[ckFlat] = loadList("TREE_FLAT", true);
    // XP alone skips colour mapping, so its own palette is never replaced by the user's system
    // colours.
    g.checkImages[ckXP] = loadList("TREE_XP", false);
    g.utilities = loadList("TREE_UTILITIES", true);

    // These must follow the dark and flat lists, whose push-button images BuildSystemCheckImages
    // draws into images 21 to 24.
    g.checkImages[ckSystem] = std::make_unique<TImageList>();
    BuildSystemCheckImages(*g.checkImages[ckSystem], false, *g.checkImages[ckDarkCheck]);
    g.checkImages[ckSystemFlat] = std::make_unique<TImageList>();
    BuildSystemCheckImages(*g.checkImages[ckSystemFlat], true, *g.checkImages[ckFlat]);

    registerCursors();
}

// Afterwards CheckImageList and UtilityImages give null and TreeReferenceFormat gives 0, until
// InitializeGlobals builds everything again.
void FinalizeGlobals()
{
    // Before the lock: the worker's last calls into this thread may reach the owner's code.
    FreeWorkerThread();
    std::lock_guard lock(g_startMutex);
    Globals& g = globals();
    for (auto& list : g.checkImages)
        list.reset();
    g.utilities.reset();
    ResetTreeClipboardFormats();
    g.treeReferenceFormat = 0;
    g.initialized = false;
}

// Redraws the existing lists in the current system colours. It does nothing before
// InitializeGlobals or after FinalizeGlobals. XP is left out, as it is never colour-mapped.
void ReloadCheckImages()
{
    std::lock_guard lock(g_startMutex);
    Globals& g = globals();
    if (!g.initialized)
        return;
    // The lists stay the same objects, so that trees and their change links keep them.
    struct Mapped {
        TCheckImageKind kind;
        const char* name;
    };
    static constexpr std::array<Mapped, 5> Lists { {
        { ckLightCheck, "TREE_CHECK_LIGHT" },
        { ckDarkCheck, "TREE_CHECK_DARK" },
        { ckLightTick, "TREE_TICK_LIGHT" },
        { ckDarkTick, "TREE_TICK_DARK" },
        { ckFlat, "TREE_FLAT" },
    } };
    for (const Mapped& m : Lists)
        if (TImageList* list = g.checkImages[std::size_t(m.kind)].get())
            FillImageList(*list, InternalImageStrip(m.name), m.name, true);
    if (g.utilities)
        FillImageList(*g.utilities, InternalImageStrip("TREE_UTILITIES"), "TREE_UTILITIES", true);
    // Rebuilt last, since they copy the push buttons of the dark and flat lists just refilled
    // above.
    if (g.checkImages[ckSystem] && g.checkImages[ckDarkCheck])
        BuildSystemCheckImages(*g.checkImages[ckSystem], false, *g.checkImages[ckDarkCheck]);
    if (g.checkImages[ckSystemFlat] && g.checkImages[ckFlat])
        BuildSystemCheckImages(*g.checkImages[ckSystemFlat], true, *g.checkImages[ckFlat]);
}

bool GlobalsInitialized() noexcept
{
    return globals().initialized;
}

// A kind past ckSystemFlat gives null, and so does any slot never filled or already reset.
TImageList* CheckImageList(TCheckImageKind kind) noexcept
{
    const auto index = std::size_t(kind);
    return index < KindCount ? globals().checkImages[index].get() : nullptr;
}

TImageList* UtilityImages() noexcept
{
    return globals().utilities.get();
}

std::uint16_t RegisterClipboardFormatName(std::string_view name)
{
    return RegisterClipboardFormat(std::string(name));
}

// Gives 0 before InitializeGlobals has run and after FinalizeGlobals.
std::uint16_t TreeReferenceFormat() noexcept
{
    return globals().treeReferenceFormat;
}

} // namespace treeview
