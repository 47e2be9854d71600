#pragma once
// The registration point of the game classes. Their order fixes their indexes:
// obj_Building 0, obj_BasicCarObject 1, obj_CheckPoint 2, obj_GrassArray 3, obj_Lamp 4,
// obj_Road 5, obj_Stolb 6. It runs once at the start of main (and in tests), never from
// static initialisers, whose order across files C++ leaves open.

class ClassRegistry;

// Registers the seven game classes in order; a registry that already holds them is left
// as it is.
void RegisterGameClasses(ClassRegistry& registry);
// The same for the program's registry.
void RegisterGameClasses();
