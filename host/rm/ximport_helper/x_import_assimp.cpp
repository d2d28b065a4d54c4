#include "host/rm/ximport_helper/x_import_assimp.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The importer hands the scene over in its right-handed space: z negated (on positions, normals and
// frame transforms), face corners in reverse order and texture v as 1 - v. These undo that, giving
// the file's own left-handed values back.
D3DVECTOR FileSpace(const aiVector3D& v) {
    return D3DVECTOR{v.x, v.y, -v.z};
}

// A colour of 0..1 components as 0xAARRGGBB (outside values clamped, NaN as 0).
D3DCOLOR PackColour(const aiColor4D& colour) {
    auto byte = [](float value) -> DWORD {
        if (!(value > 0.0f)) return 0;
        if (value >= 1.0f) return 255;
        return static_cast<DWORD>(std::lround(value * 255.0f));
    };
    return byte(colour.a) << 24 | byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
}

HostRMXMaterial ReadMaterial(const aiMaterial* material) {
    HostRMXMaterial result;
    if (!material) return result;
    aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    result.colour = PackColour(diffuse);
    material->Get(AI_MATKEY_SHININESS, result.power);
    aiColor3D specular(0, 0, 0), emissive(0, 0, 0);
    material->Get(AI_MATKEY_COLOR_SPECULAR, specular);
    material->Get(AI_MATKEY_COLOR_EMISSIVE, emissive);
    result.specular[0] = specular.r, result.specular[1] = specular.g, result.specular[2] = specular.b;
    result.emissive[0] = emissive.r, result.emissive[1] = emissive.g, result.emissive[2] = emissive.b;
    aiString name;
    if (material->GetTextureCount(aiTextureType_DIFFUSE) > 0 &&
        material->GetTexture(aiTextureType_DIFFUSE, 0, &name) == aiReturn_SUCCESS)
        result.texture = name.C_Str();
    if (result.texture.size() > kHostRMXMaxNameBytes) result.texture.clear();
    return result;
}

// N values compared bit for bit (-0 taken as 0, so that equal values always meet).
template <size_t N> struct Key {
    uint32_t bits[N];
    bool operator==(const Key& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
};

template <size_t N> Key<N> KeyOf(const float (&values)[N]) {
    Key<N> key;
    for (size_t i = 0; i < N; ++i) {
        float value = values[i] == 0.0f ? 0.0f : values[i];
        std::memcpy(&key.bits[i], &value, sizeof value);
    }
    return key;
}

template <size_t N> uint64_t HashOf(const Key<N>& key) {
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (uint32_t word : key.bits)
        hash = (hash ^ word) * 0x100000001B3ull;
    return hash ^ hash >> 29;
}

// Numbers distinct groups of N values in the order they are first met; an equal group gets the first
// one's number. An open-addressing table of at least twice as many slots as the groups it is made for,
// so it never fills.
template <size_t N> class Numbering {
  public:
    explicit Numbering(size_t most) : most_(most) {
        size_t slots = 16;
        while (slots < 2 * most)
            slots *= 2;
        slots_.assign(slots, 0);
    }

    // The number of values in number; isNew when they were met for the first time. False past the
    // groups the table was made for.
    bool Number(const float (&values)[N], uint32_t& number, bool& isNew) {
        Key<N> key = KeyOf(values);
        size_t mask = slots_.size() - 1;
        for (size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
            uint32_t held = slots_[slot]; // 1 + the number of the group held; 0 for an empty slot
            if (held != 0 && keys_[held - 1] == key) {
                number = held - 1, isNew = false;
                return true;
            }
            if (held != 0) continue;
            if (keys_.size() >= most_) return false;
            keys_.push_back(key);
            slots_[slot] = uint32_t(keys_.size());
            number = uint32_t(keys_.size() - 1), isNew = true;
            return true;
        }
    }

  private:
    size_t most_;
    std::vector<uint32_t> slots_;
    std::vector<Key<N>> keys_;
};

// The vertices and normals of one frame's meshes. The importer gives each face corner a vertex of its
// own, with the corner's normal (and splits a file mesh by material): corners equal in position and
// texture coordinates become one vertex again whatever their normals, which gives the file's own
// vertices back also where a vertex is met with a normal per face (a hard edge); equal normals become
// one normal, and each corner names its vertex and its normal.
class Welder {
  public:
    // For at most corners corners, added to out.
    Welder(HostRMXFlat& out, size_t corners)
        : out_(out), firstVertex_(out.positions.size()), firstNormal_(out.normals.size()), vertices_(corners),
          normals_(corners) {}

    // The corner in out of an importer vertex (its vertex and normal added when new); false past
    // kHostRMXMaxCorners vertices or normals or past the corners promised.
    bool Add(const D3DVECTOR& position, const D3DVECTOR& normal, float u, float v, HostRMCorner& corner) {
        const float place[5] = {position.x, position.y, position.z, u, v};
        const float direction[3] = {normal.x, normal.y, normal.z};
        uint32_t vertex = 0, normalIndex = 0;
        bool isNew = false;
        if (!vertices_.Number(place, vertex, isNew)) return false;
        if (isNew) {
            if (out_.positions.size() >= kHostRMXMaxCorners) return false;
            out_.positions.push_back(position);
            out_.texCoords.push_back(u);
            out_.texCoords.push_back(v);
        }
        if (!normals_.Number(direction, normalIndex, isNew)) return false;
        if (isNew) {
            if (out_.normals.size() >= kHostRMXMaxCorners) return false;
            out_.normals.push_back(normal);
        }
        corner = HostRMCorner{uint32_t(firstVertex_ + vertex), uint32_t(firstNormal_ + normalIndex)};
        return true;
    }

  private:
    HostRMXFlat& out_;
    size_t firstVertex_, firstNormal_;
    Numbering<5> vertices_;
    Numbering<3> normals_;
};

// Adds the mesh's vertices placed by world through welder; cornerOf maps the mesh's vertices to corners
// of out.
bool AddVertices(const aiMesh& mesh, const aiMatrix4x4& world, Welder& welder,
                 std::vector<HostRMCorner>& cornerOf) {
    aiMatrix3x3 normalMatrix(world);
    float determinant = normalMatrix.Determinant();
    if (std::isfinite(determinant) && determinant != 0.0f) normalMatrix.Inverse().Transpose();
    const aiVector3D* uv = mesh.mTextureCoords[0];
    cornerOf.resize(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        aiVector3D normal(0, 0, 0);
        if (mesh.mNormals) {
            normal = normalMatrix * mesh.mNormals[v];
            float length = normal.Length();
            if (std::isfinite(length) && length > 0.0f) normal /= length;
        }
        if (!welder.Add(FileSpace(world * mesh.mVertices[v]), FileSpace(normal), uv ? uv[v].x : 0.0f,
                        uv ? 1.0f - uv[v].y : 0.0f, cornerOf[v]))
            return false;
    }
    return true;
}

bool AddMesh(const aiMesh& mesh, const aiMatrix4x4& world, uint32_t materials, Welder& welder,
             HostRMXFlat& out) {
    if (mesh.mNumVertices > kHostRMXMaxCorners || !mesh.mVertices) return false;
    std::vector<HostRMCorner> cornerOf;
    if (!AddVertices(mesh, world, welder, cornerOf)) return false;
    uint32_t material = mesh.mMaterialIndex < materials ? mesh.mMaterialIndex : kHostRMXNoMaterial;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3 || !face.mIndices) continue; // points and lines are not drawn
        if (face.mNumIndices > kHostRMXMaxCorners - out.corners.size()) return false;
        for (unsigned k = face.mNumIndices; k-- > 0;) {
            unsigned vertex = face.mIndices[k];
            if (vertex >= mesh.mNumVertices) return false;
            out.corners.push_back(cornerOf[vertex]);
        }
        out.faces.push_back(HostRMXFace{face.mNumIndices, material});
    }
    return true;
}

bool FlattenNodes(const aiScene& scene, HostRMXFlat& out) {
    if (!scene.mRootNode) return false;
    uint32_t materials = static_cast<uint32_t>(out.materials.size());
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending = {{scene.mRootNode, aiMatrix4x4()}};
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        aiMatrix4x4 world = parent * node->mTransformation;
        // The importer hangs a frame's meshes (one per material of each file mesh) on the frame's node.
        size_t corners = 0;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            unsigned index = node->mMeshes[i];
            if (index >= scene.mNumMeshes || !scene.mMeshes[index]) return false;
            corners += scene.mMeshes[index]->mNumVertices;
        }
        if (corners > kHostRMXMaxCorners) return false;
        Welder welder(out, corners);
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (!AddMesh(*scene.mMeshes[node->mMeshes[i]], world, materials, welder, out)) return false;
        // Children in reverse so that they come off the stack in file order.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            if (node->mChildren[i]) pending.emplace_back(node->mChildren[i], world);
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text form with a space after each comma between two digits, outside strings and comments. Its
// commas only separate list elements, but the importer's real reader takes a comma followed by a digit
// for a decimal point: "1,0,0" (a list of reals written as integers) reads as 1.0 and then fails. One
// pass, character by character; a comment is copied whole.
std::vector<char> SeparatedLists(const char* text, size_t size) {
    std::vector<char> out(size + size / 2 + 1); // at worst every other character is such a comma
    char* to = out.data();
    bool inString = false;
    for (size_t at = 0; at < size; ++at) {
        char c = text[at];
        *to++ = c;
        if (c != ',' && c != '"' && c != '#' && c != '/') continue;
        if (c == '"') {
            inString = !inString;
        } else if (inString) {
            continue;
        } else if (c == ',') {
            if (at > 0 && at + 1 < size && IsDigit(text[at - 1]) && IsDigit(text[at + 1])) *to++ = ' ';
        } else if (c == '#' || (at + 1 < size && text[at + 1] == '/')) {
            // A comment runs to its line's end.
            const void* end = std::memchr(text + at + 1, '\n', size - at - 1);
            size_t rest = (end ? size_t(static_cast<const char*>(end) - text) : size) - at - 1;
            std::memcpy(to, text + at + 1, rest);
            to += rest, at += rest;
        }
    }
    out.resize(size_t(to - out.data()));
    return out;
}

} // namespace

bool HostRMXReadWithAssimp(const void* data, size_t size, HostRMXFlat& out) {
    std::vector<char> text;
    if (size >= 16 && std::memcmp(static_cast<const char*>(data) + 8, "txt ", 4) == 0) {
        text = SeparatedLists(static_cast<const char*>(data), size);
        data = text.data(), size = text.size();
    }
    Assimp::Importer importer;
    // Only the check of the importer's own output: no step that changes the geometry.
    const aiScene* scene = importer.ReadFileFromMemory(data, size, aiProcess_ValidateDataStructure, "x");
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || scene->mNumMaterials > kHostRMXMaxMaterials)
        return false;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        out.materials.push_back(ReadMaterial(scene->mMaterials[i]));
    return FlattenNodes(*scene, out);
}
