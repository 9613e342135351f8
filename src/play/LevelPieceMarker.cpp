/*
 * Builds the progress key of a level's piece and looks it up in the active mode; a marker above
 * zero means collected.
 */
#include "play/LevelPieceMarker.h"

#include "framework/AppModel.h"
#include "playerdata/ProgressModel.h"

std::string LevelPieceMarker::name(const std::string& piece, int displayLevel) {
    return piece + std::to_string(displayLevel);
}

bool LevelPieceMarker::isCollected(const std::string& piece, int displayLevel) {
    return ProgressModel::Instance().getLevelMarker(AppModel::ActiveMode(), name(piece, displayLevel)) > 0;
}
