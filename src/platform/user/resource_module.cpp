// Resource modules: tables of compiled-in resources, each named by the
// instance handle that registration returns.
#include <memory>
#include <vector>

#include "platform/base/wide_string.h"
#include "platform/user/resource_api.h"

namespace {

// Borrows the caller's table without copying it, so resource handles can be addresses of its
// entries.
struct Module {
    const ResourceEntry* entries;
    std::size_t count;
};

// Each Module is allocated on its own because its address is the instance handle; growing the
// vector moves the pointers, not the modules.
std::vector<std::unique_ptr<Module>>& modules()
{
    static std::vector<std::unique_ptr<Module>> list;
    return list;
}

Module* module_of(HMODULE handle)
{
    // Compares addresses without following the handle, so an unknown or null one simply gives
    // null.
    for (auto& module : modules())
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module.get();
    return nullptr;
}

bool same_key(LPCWSTR a, LPCWSTR b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Must come before the text comparison: an integer key is a small number in a pointer, not
    // readable memory. An integer never matches a string, so 5 and "5" differ.
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return a == b;
    return wide_equal_ignoring_case(a, b);
}

}  // namespace

HINSTANCE register_resource_module(const ResourceEntry* entries, std::size_t count)
{
    modules().push_back(std::make_unique<Module>(Module{entries, count}));
    return reinterpret_cast<HINSTANCE>(modules().back().get());
}

HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type)
{
    Module* module = module_of(handle);
    if (module == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < module->count; ++i) {
        const ResourceEntry& entry = module->entries[i];
        // With duplicate entries the first in table order wins. The handle returned is the address
        // of the entry itself.
        if (same_key(entry.type, type) && same_key(entry.name, name))
            return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry));
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE handle, HRSRC resource)
{
    if (resource == nullptr || module_of(handle) == nullptr)
        return nullptr;
    // Nothing is loaded, as the data is already in memory; the same entry address goes on under
    // another type, and LockResource turns it into the data.
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL loaded)
{
    if (loaded == nullptr)
        return nullptr;
    // The const is cast away only to fit the return type; this is still the registered table's own
    // data.
    return const_cast<void*>(reinterpret_cast<const ResourceEntry*>(loaded)->data);
}

DWORD SizeofResource(HMODULE handle, HRSRC resource)
{
    if (resource == nullptr || module_of(handle) == nullptr)
        return 0;
    return reinterpret_cast<const ResourceEntry*>(resource)->size;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    buffer[0] = 0;
    // MAKEINTRESOURCEW keeps the low 16 bits of the id.
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_STRING);
    if (resource == nullptr)
        return 0;
    const auto* text = static_cast<const WCHAR*>(LockResource(LoadResource(instance, resource)));
    std::size_t units = SizeofResource(instance, resource) / sizeof(WCHAR);
    std::size_t n = 0;
    // Stops at the resource's end, at a NUL, or with one unit left for the terminator: 10 bytes
    // hold 5 units, and a capacity of 4 copies 3 of them.
    while (n < units && n + 1 < static_cast<std::size_t>(capacity) && text[n] != 0) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
    return static_cast<int>(n);
}
