#pragma once
// Buildings, plants and roadside furniture, modelled in world coordinates from a
// frame standing on the ground. Their materials live in the shared object library.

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
void AddBroadleafTree(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddConifer(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddPalm(Mesh& mesh, const Frame& frame, Rng& rng, float height);
void AddRock(Mesh& mesh, const Frame& frame, Rng& rng, float size, const std::string& material);
void AddLampPost(Mesh& mesh, const Frame& frame);
// A fence through the given foot points: a post at each, rails between neighbours.
void AddFence(Mesh& mesh, const std::vector<Vector3>& feet, bool guardRail);
// The gate over the road: posts either side of a span, a beam and a banner.
void AddGate(Mesh& mesh, const Frame& frame, float span, float clearance, const std::string& bannerMaterial);

// Lantern height of a lamp post above its foot.
constexpr float kLampHeight = 80.0f;

}  // namespace datagen
