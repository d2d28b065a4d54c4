/*
 * Implements a level-of-detail object as a mesh object holding an array of level records, each
 * pairing a list of added objects with a level mesh object that shows them as visuals.
 * CreateLevels must run first: it frees any old levels and builds n empty records through
 * AddLevel, and until then every other operation finds no record. SetLOD picks the record that
 * Render draws, and AddObject and RemoveObject keep a level's list and its object's visuals in
 * step. FreeLevels, shared by the destructor and the failure paths, resets all counters, so a
 * half-built set leaves no levels.
 */
#include "quib/scene/objects/lod_object.h"

#include <new>

#include "quib/platform/errors.h"

namespace {

constexpr const char* kBadLevelText = "LODobj::SetLOD : level >= m_total";
constexpr const char* kBadAddLevelText = "LODobj::AddObject : level >= m_total";
// RemoveObject reports its failures under this text too.
constexpr const char* kBadRecordText = "LODobj::AddObject : bad LOD\n";

} // namespace

LODobj::LODobj(IDirect3DRM2* rm, IDirect3DRMFrame2* parent)
    : MeshObject(rm, parent), m_levels(nullptr), m_current(nullptr), m_level(0), m_total(0) {}

LODobj::~LODobj() {
    FreeLevels();
}

void LODobj::FreeLevels() {
    if (m_levels) {
        for (int i = 0; i < m_levels->GetCount(); ++i) {
            LevelRecord* record = m_levels->GetAt(i);
            if (!record) continue;
            delete record->object;
            delete record->objects;
            delete record;
        }
        delete m_levels;
    }
    m_levels = nullptr;
    m_current = nullptr;
    m_level = 0;
    m_total = 0;
}

LevelRecord* LODobj::Record(int level) const {
    // Returns NULL unless level is below both m_total and the number of records actually stored in
    // the array.
    if (!m_levels || level < 0 || level >= m_total || level >= m_levels->GetCount()) return nullptr;
    return m_levels->GetAt(level);
}

int LODobj::Render(IDirect3DRMViewport* viewport) {
    if (!m_current || !m_current->object) return 1;
    return m_current->object->Render(viewport);
}

int LODobj::AddLevel() {
    // A level's object lives beside this object's frame, under the same parent.
    auto* objects = new (std::nothrow) VisualList(nullptr, VisualList::Role::kLevelObjects);
    auto* object = new (std::nothrow) MeshObject(m_rm, m_parentFrame);
    auto* record = objects && object ? new (std::nothrow) LevelRecord{objects, object} : nullptr;
    // On any failed allocation or append, everything built here is deleted (deleting NULL does
    // nothing), so no partial record stays in the array.
    if (!record || !m_levels->Add(record)) {
        delete objects;
        delete object;
        delete record;
        return 0;
    }
    return 1;
}

int LODobj::CreateLevels(int n) {
    FreeLevels();
    // Old levels are freed even when n is negative, which leaves zero levels; an n of 0 gives an
    // empty array and returns success.
    if (n < 0) return 0;
    m_levels = new (std::nothrow) PtrArray<LevelRecord>(n);
    if (!m_levels) return 0;
    m_total = n;
    for (int i = 0; i < n; ++i) {
        if (!AddLevel()) {
            FreeLevels();
            return 0;
        }
    }
    return 1;
}

int LODobj::SetLOD(int level) {
    if (level < 0 || level >= m_total) {
        RegError(kBadLevelText);
        return 0;
    }
    LevelRecord* record = Record(level);
    if (!record) return 0;
    m_current = record;
    m_level = level;
    return 1;
}

int LODobj::AddObject(int level, MeshObject* o) {
    if (level < 0 || level >= m_total) {
        RegError(kBadAddLevelText);
        return 0;
    }
    LevelRecord* record = Record(level);
    if (!record) {
        RegError(kBadRecordText);
        return 0;
    }
    if (!o) return 0;
    record->objects->Add(o);
    record->object->AddVisual(o);
    return 1;
}

int LODobj::RemoveObject(int level, MeshObject* o) {
    LevelRecord* record = Record(level);
    if (!record) {
        RegError(kBadRecordText);
        return 0;
    }
    // An object that is not on the level changes nothing (its texture bytes were never counted).
    if (!o || !record->objects->Find(o)) return 1;
    record->objects->Remove(o);
    record->object->DeleteVisual(o);
    return 1;
}
