/*
 * Gives a game object neutral default behaviour, which derived classes such as obj_Building
 * override where they need more.
 */
#include "game/objects/game_object.h"

int GameObject::Load(std::string_view param) {
  name = param;
  return 1;
}

void GameObject::Draw(const CameraView&, int) {}

int GameObject::SweepTest(GameObject&, const Sweep&, Contact&) { return 0; }

void GameObject::SetColour(t4kColor) {}

void GameObject::Scale(const Vector3&) {}

void GameObject::UpdateBounds() {}

int GameObject::Initialise() { return 1; }

int GameObject::Shutdown() { return 1; }

int GameObject::OnMoved() {
  UpdateBounds();
  return 1;
}

int GameObject::OnTurned() { return 1; }

int GameObject::Update() { return 1; }

// Answers only kQueryBase; for other ids it returns 0 and leaves out untouched.
int GameObject::Query(int id, int& out) {
  if (id != kQueryBase) return 0;
  out = 0;
  return 1;
}

int GameObject::OnCollide(GameObject&, Contact&) { return 1; }

t4kMeshObject* GameObject::Mesh() { return nullptr; }

// Overwrites the previous values with the current ones, so it must run before a step changes the
// state.
void GameObject::SaveState() {
  previousPosition = position;
  previousVelocity = velocity;
  previousAuxiliary = auxiliary;
  previousOrientation = orientation;
}
