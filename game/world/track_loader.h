#pragma once
// Loading a track folder "Data\Tracks\<name>" into the world: its lights (world.lit), then
// the lines of world.dat in order, which load the sky, the terrain and the scene; the
// scene is a material library and a list of mesh files (SCENE\room.dsc), each becoming one
// game object whose class a keyword in its file name chooses. Also the track's
// environment overrides (env.dat) and the teardown at the end of a race.

#include <string_view>

class GameObject;

// What one line of world.dat asks for: the first keyword of the table that starts the
// line, letter case ignored.
enum class WorldKeyword { None, VisRange, Scale, TerraScale, Sky, Terrain, Scene };

// The keyword a line of world.dat starts with, tested in the table's order.
WorldKeyword MatchWorldKeyword(const char* line);

// Loads everything of a track: the world and overlay managers (5000 slots each), the
// race's debug font, the loading picture, world.lit and world.dat; WorldScale from the
// Scale setting; the far plane of 200000; then the HUD. Logs "World loaded".
void LoadTrack(const char* name);
// Reads world.lit into the world's light system and handles world.dat line by line.
void ReadWorldFile(const char* name);
// Makes the sky from the track's SKY folder.
void LoadSky(const char* name);
// Makes the terrain from the track's TERRAIN folder with the TerraScale cell size.
void LoadTerrain(const char* name);
// Loads the scene's material library (room.mlb when that file is on disk, else room.mat
// with the shared objects.mat appended) and one object per line of room.dsc.
void LoadScene(const char* name);
// One object per class keyword the path holds ("__Stolb", "__Road", "__CHK",
// "__StartFinish", "LampStand", "grassplain", compared case-sensitively), each keeping the
// position its mesh gives it; the last one made, or an obj_Building when no keyword is in
// the path.
GameObject* CreateSceneObject(std::string_view path);
// Applies "Data\Tracks\<name>\env.dat": fog, ambient light and the sun's angles. A
// missing file changes nothing.
void ReadEnvironment(const char* name);
// Gives the loading picture back once the race has started.
void ReleaseLoadingScreen();
// Fog off, both object managers cleared (the trucks included), the sky, terrain, scene
// materials and world lights freed, the debug font released.
void UnloadTrack();
