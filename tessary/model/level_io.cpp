// Level files on the tile grid: saving every layer, and loading a file only after it has been checked
// whole against the grid, so a malformed or foreign file changes nothing.
#include <string>
#include <vector>

#include "framework/save_failure.h"
#include "host/win/messagebox.h"
#include "host/win/paths.h"
#include "host/win/whole_file_save.h"
#include "tessary/model/tile_grid.h"

LevelFileData TileGrid::ToLevelFile() const {
    LevelFileData level;
    level.layers.resize(size_t(layers.count));
    for (int i = 0; i < layers.count; ++i) {
        const GridLayer* layer = layers.items[i];
        LevelLayerData& out = level.layers[size_t(i)];
        out.name = layer->name;
        out.cells.resize(size_t(layer->cells.count));
        for (int cell = 0; cell < layer->cells.count; ++cell) {
            const Tile* tile = layer->cells.items[cell];
            out.cells[size_t(cell)] = tile ? tile->index : -1;
        }
    }
    return level;
}

// levelError is cleared first, so it is empty after a successful save. On failure it names the
// path; a null path takes the failure branch with an empty path in the message and the box.
int TileGrid::SaveLevel(const char* path) {
    levelError.clear();
    std::vector<uint8_t> bytes = SerializeLevelFile(ToLevelFile());
    // Saved whole or not at all, so a failed save keeps the level that was there.
    if (!path || !HostSaveWholeFile(path, bytes.data(), bytes.size())) {
        levelError = std::string("can't write the level file ") + (path ? path : "");
        ReportSaveFailure(path);
        MessageBoxA(nullptr, path ? path : "", "Can't save file...", MB_OK);
        return 0;
    }
    return 1;
}

bool TileGrid::CheckLevel(const LevelFileData& level, std::string& error) const {
    // Fewer layers than the grid is allowed. ApplyLevel clears every layer first, so the layers a
    // file leaves out end up empty. Layers are matched by name, not by position.
    if (int(level.layers.size()) > layers.count) {
        error = "level file has " + std::to_string(level.layers.size()) + " layers, the grid only " +
                std::to_string(layers.count);
        return false;
    }
    for (const LevelLayerData& layer : level.layers) {
        if (FindLayer(layer.name.c_str()) < 0) {
            error = "level file names a layer \"" + layer.name + "\" that the grid does not have";
            return false;
        }
        // Every layer must hold exactly columns x rows entries: on a 10 x 8 grid a layer of 79 or
        // 81 cells is refused and one of 80 passes.
        if (int(layer.cells.size()) != CellCount()) {
            error = "layer \"" + layer.name + "\" has " + std::to_string(layer.cells.size()) +
                    " cells, the grid " + std::to_string(CellCount());
            return false;
        }
        for (size_t cell = 0; cell < layer.cells.size(); ++cell) {
            int32_t index = layer.cells[cell];
            // -1 is the empty cell. With a palette of 40 entries the values -1 through 39 pass and
            // -2 or 40 fail, which keeps the palette lookup in ApplyLevel inside the array.
            if (index < -1 || index >= palette.count) {
                error = "layer \"" + layer.name + "\" cell " + std::to_string(cell) + " holds tile " +
                        std::to_string(index) + ", outside the palette of " + std::to_string(palette.count);
                return false;
            }
        }
    }
    return true;
}

void TileGrid::ApplyLevel(const LevelFileData& level) {
    // Runs only after CheckLevel passed, so every FindLayer below finds its layer and every index
    // is -1 or a palette entry.
    ClearLayers();
    for (const LevelLayerData& layer : level.layers) {
        const int layerIndex = FindLayer(layer.name.c_str());
        SelectLayerIndex(layerIndex);
        for (size_t i = 0; i < layer.cells.size(); ++i) {
            const int cell = int(i);
            // SetCell refuses -1 as an index outside the palette, so empty entries are written
            // straight into the selected layer's cells.
            if (layer.cells[i] == -1) {
                cells->items[cell] = nullptr;
                continue;
            }
            SetCell(layer.cells[i], cell);
            // The tile went to its own layer; empty entries that follow belong to the file's layer.
            SelectLayerIndex(layerIndex);
            Tile* tile = palette.items[layer.cells[i]];
            int cx = 0, cy = 0;
            CellPosition(cell, cx, cy);
            tile->SetPosition(cx, cy);
        }
    }
}

int TileGrid::LoadLevelData(const uint8_t* data, size_t size) {
    LevelFileData level;
    std::string error;
    // Parsing and checking both finish before ApplyLevel touches the grid, so a malformed or
    // misfitting file leaves every layer as it was, with the reason in levelError.
    if (!ParseLevelFile(data, size, level, error) || !CheckLevel(level, error)) {
        levelError = error;
        return 0;
    }
    levelError.clear();
    ApplyLevel(level);
    // Rebuild redraws the wall picture and collision mask and rebuilds the dimple, hole, generator
    // and mine lists from the new cells.
    Rebuild();
    return 1;
}

int TileGrid::LoadLevel(const char* path) {
    std::string machinePath, file;
    if (!path || !HostResolvePath(path, machinePath, false)) {
        levelError = std::string("can't open the level file ") + (path ? path : "");
        return 0;
    }
    // kLevelFileMaxBytes bounds the read. The outcomes below are a failed open, a refused file, or
    // the bytes in file.
    HostKeptFileRead read = HostReadKeptFile(machinePath, kLevelFileMaxBytes, file);
    if (read == HostKeptFileRead::kUnreadable) {
        levelError = std::string("can't open the level file ") + path;
        return 0;
    }
    if (read == HostKeptFileRead::kRefused) {
        levelError = std::string("can't read the level file ") + path + " (unreadable or too large)";
        return 0;
    }
    if (!LoadLevelData(reinterpret_cast<const uint8_t*>(file.data()), file.size())) {
        // LoadLevelData's reason is prefixed with the path and a colon, so the message tells which
        // file did not fit and why.
        levelError = std::string(path) + ": " + levelError;
        return 0;
    }
    return 1;
}
