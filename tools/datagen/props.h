#pragma once
// Buildings, plants and roadside furniture, modelled in world coordinates from a
// frame standing on the ground. Their materials live in the shared object library.

#include <functional>
#include <string>
#include <vector>

#include "tools/datagen/material_file.h"
#include "tools/datagen/mesh.h"
#include "tools/datagen/rng.h"

namespace datagen {

// The shared object library's materials (names, texture files), in file order.
const std::vector<MaterialSpec>& ObjectMaterials();

// Every prop takes the frame of its footprint centre on the ground; sizes in world units.
void AddHouse(Mesh& mesh, const Frame& frame, Rng& rng, bool whitewashed, bool litWindows);
void AddBarn(Mesh& mesh, const Frame& frame, Rng& rng);
void AddShed(Mesh& mesh, const Frame& frame, Rng& rng);
void AddPetrolStation(Mesh& mesh, const Frame& frame);
void AddWaterTower(Mesh& mesh, const Frame& frame);
// A grain silo with a domed cap.
void AddSilo(Mesh& mesh, const Frame& frame, float radius, float height);
// A farm wind pump: a braced lattice tower, a wheel of blades facing forward, a tail vane.
void AddWindPump(Mesh& mesh, const Frame& frame, float height);
// A lighthouse in red and white bands with a lit lantern room.
void AddLighthouse(Mesh& mesh, const Frame& frame, float height);
// A small painted beach hut on a plank floor.
void AddBeachHut(Mesh& mesh, const Frame& frame, Rng& rng);
void AddBroadleafTree(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddConifer(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddPalm(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddRock(Mesh& mesh, const Frame& frame, Rng& rng, float size, const std::string& material);
// A low bush of two crossed leaf cards.
void AddBush(Mesh& mesh, const Frame& frame, Rng& rng, float size);
// A saguaro: a ribbed trunk with up to three arms turning upwards.
void AddCactus(Mesh& mesh, const Frame& frame, Rng& rng, float height);
// A bare, sun-bleached tree.
void AddDeadTree(Mesh& mesh, const Frame& frame, Rng& rng, float height);
// A round hay bale lying along the frame's right axis.
void AddHayBale(Mesh& mesh, const Frame& frame, float radius, float length);
// A felled log lying along the frame's right axis.
void AddLog(Mesh& mesh, const Frame& frame, float radius, float length);
void AddLampPost(Mesh& mesh, const Frame& frame);
// A fence through the given foot points: a post at each, rails between neighbours.
void AddFence(Mesh& mesh, const std::vector<Vector3>& feet, bool guardRail);
// The gate over the road: posts either side of a span, two beams and a banner of the
// given height between them, starting `clearance` above the road.
void AddGate(Mesh& mesh, const Frame& frame, float span, float clearance, const std::string& bannerMaterial,
             float bannerHeight);

inline constexpr float kPiF = 3.14159265f;

// A roadside board on two posts: its painted face (material `board`) towards the frame's
// forward axis, `clearance` above the ground.
void AddBillboard(Mesh& mesh, const Frame& frame, float width, float height, float clearance, const std::string& board);
// A disc lying on the ground (or on whatever heightAt describes) with the whole texture
// over it, for light thrown on the ground.
void AddGroundDecal(Mesh& mesh, const std::string& material, float cx, float cz, float radius,
                    const std::function<float(float, float)>& heightAt);

// The sea's surface over a square, in a few cells, its texture repeating every `tile`.
void AddWaterSurface(Mesh& mesh, const std::string& material, float x0, float z0, float size, float y, float tile);
// A pier from the frame's origin out along its forward axis: a plank deck `deckHeight`
// above the origin on posts reaching `postDepth` below it, rails, a platform at the end.
void AddPier(Mesh& mesh, const Frame& frame, float length, float width, float deckHeight, float postDepth);
// A small moored boat, bow along the frame's forward axis, floating at the frame's origin.
void AddBoat(Mesh& mesh, const Frame& frame, Rng& rng, float length);

// Lantern height of a lamp post above its foot.
constexpr float kLampHeight = 80.0f;

}  // namespace datagen
