/*
 * Keeps the dialog templates by id in a map made on first use, so that static initialisers in
 * other source files can register theirs before main, in whatever order they run.
 */
#include "platform/ui/DialogTemplate.h"

#include <map>

namespace {
std::map<UINT, DialogTemplate>& Templates()
{
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}
}  // namespace

bool AfxRegisterDialogTemplate(const DialogTemplate& dialogTemplate)
{
    // A second registration of an id overwrites the first in place, and pointers already handed
    // out then show the new template.
    Templates().insert_or_assign(dialogTemplate.id, dialogTemplate);
    return true;
}

const DialogTemplate* AfxFindDialogTemplate(UINT nIDTemplate)
{
    auto it = Templates().find(nIDTemplate);
    return it == Templates().end() ? nullptr : &it->second;
}
