#pragma once

#include <map>

class XF_Model;

// The nested models one save or load has met, by model id, so that groups sharing
// a model write it once and read it back shared. The outermost scope on a thread
// owns the registry; scopes opened inside it use the same one, and the registry
// ends with the outermost, so ids of one file never name the models of another.
class ModelArchiveScope
{
public:
    ModelArchiveScope();
    ~ModelArchiveScope();

    ModelArchiveScope(const ModelArchiveScope&) = delete;
    ModelArchiveScope& operator=(const ModelArchiveScope&) = delete;

    // The model registered under the id in the open scope, or null.
    static XF_Model* Find(int id);
    // The id the model is registered under in the open scope; false when it is not.
    static bool IdOf(const XF_Model* model, int& id);
    // Takes every entry of the model off, then registers it unless the id is taken.
    static void Register(int id, XF_Model* model);
    // Takes every entry of the model off the open registry, if there is one.
    static void Forget(const XF_Model* model);

private:
    std::map<int, XF_Model*> m_models;
    bool m_bOwner;
};
