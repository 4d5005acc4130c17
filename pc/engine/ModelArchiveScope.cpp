/*
 * Keeps, for each thread, a pointer to the outermost open scope, whose map the static functions
 * work on. Only a scope that finds the pointer null sets it and later clears it, so the end of a
 * nested load leaves the registry in place. With no scope open, lookups find nothing and changes
 * do nothing.
 */
#include "engine/ModelArchiveScope.h"

namespace {

thread_local ModelArchiveScope* openScope = nullptr;

}

ModelArchiveScope::ModelArchiveScope()
    : m_bOwner(openScope == nullptr)
{
    if (m_bOwner)
        openScope = this;
}

ModelArchiveScope::~ModelArchiveScope()
{
    if (m_bOwner)
        openScope = nullptr;
}

XF_Model* ModelArchiveScope::Find(int id)
{
    if (!openScope)
        return nullptr;
    const auto entry = openScope->m_models.find(id);
    return entry == openScope->m_models.end() ? nullptr : entry->second;
}

bool ModelArchiveScope::IdOf(const XF_Model* model, int& id)
{
    if (!openScope)
        return false;
    for (const auto& entry : openScope->m_models) {
        if (entry.second == model) {
            id = entry.first;
            return true;
        }
    }
    return false;
}

void ModelArchiveScope::Register(int id, XF_Model* model)
{
    if (!openScope)
        return;
    // Removing the old entries first keeps a model from standing under two ids.
    Forget(model);
    openScope->m_models.emplace(id, model);
}

void ModelArchiveScope::Forget(const XF_Model* model)
{
    if (!openScope)
        return;
    auto& models = openScope->m_models;
    for (auto entry = models.begin(); entry != models.end();) {
        if (entry->second == model)
            entry = models.erase(entry);
        else
            ++entry;
    }
}
