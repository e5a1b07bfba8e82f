#pragma once
// Edits of a map's layers: the rows of opis (numbered by Nr) that every
// point, object and text sits on, and owik, which maps an object code to the
// layer of its points. Layer 1 is the base layer and cannot go; Nr 0 is no
// layer. A layer may be of a kind: parcels "d", land use "u" or buildings
// "b", at most one layer of each; parcels and land use keep their objects as
// segment rings, so changing into or out of those kinds rewrites the layer's
// objects.
//
// Every operation checks its input first: a table without a map or open
// read-only, a layer name or a code that the tables do not hold, is shown to
// the user and changes nothing (result false). Each runs in one edit over
// the point table and the map tables; an engine error on the way is shown
// with the engine's message and everything written is rolled back.
// Questions go through kavro::ui.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::layers {

// Line-type code and colour of a kind layer ('d', 'u', 'b') on a map of the
// given scale; 257 and 0 for any other letter.
std::int32_t KindLineType(char kind, double mapScale);
std::int32_t KindColour(char kind);

}  // namespace kavro::layers

// Layer 1 (not editable) and an owik row with Id_w 0 for every code of the
// points; points keep their layer numbers. Any rows of opis and owik are
// replaced.
bool ResetLayers(Ttabele& table);
// A new start for the map's objects, in one edit: the helper points and
// every row of the map tables go, then the layers are none (None), those of
// ResetLayers (Base) or one for each code of the points, which move onto it
// (FromCodes: layer 1 editable, then a layer named after each code's text,
// "#" put before it while another layer has the name). Errors reach the
// caller, with nothing changed.
enum class MapLayers { None, Base, FromCodes };
void ClearMap(Ttabele& table, MapLayers layers);
// Appends layer Nr = the highest Nr + 1 (Kolej the same) and puts its number
// into `nr`. A name that is empty or that a layer has already is refused.
bool AddLayer(Ttabele& table, const std::string& name, std::int32_t colour, std::int32_t lineType, std::int32_t& nr);
// Deletes the layer with its objects, texts and (parcels, land use) its
// segments; its codes and every point, object and text still on it move to
// layer 1. False for layer 1 (with the warning) and for a name no layer has.
bool DeleteLayer(Ttabele& table, const std::string& name);
// Puts the points of `code` on the layer and maps the code to it (tops up the
// layer's point data set).
bool AssignCodeToLayer(Ttabele& table, std::int32_t code, const std::string& layerName);
// Maps the code to no layer (Id_w 0) and puts its points on layer 0; they
// leave the point data set of their old layer.
bool UnassignCode(Ttabele& table, std::int32_t code);

bool MakeOrdinaryLayer(Ttabele& table, const std::string& name);
bool MakeParcelLayer(Ttabele& table, const std::string& name);
bool MakeLandUseLayer(Ttabele& table, const std::string& name);
bool MakeBuildingLayer(Ttabele& table, const std::string& name);

// The steps of the kind changes, each one edit of its own (inside a kind
// change, part of that one). Errors of the engine reach the caller, with
// nothing of the step kept.
//
// The objects of layer `layer` into rings of kind 2 (parcels) or 3 (land
// use): z polygons become rings, o lines free segments, the rest goes.
void ConvertLayerObjects(Ttabele& table, std::int32_t layer, int kind);
// Back again: rings of the kind become z polygons, free segments of the kind
// (and shared ones, "w") o lines on the layer.
void RevertLayerObjects(Ttabele& table, std::int32_t layer, int kind);
// Every segment and every ring of the other kind becomes of kind 2 or 3.
void RetypeSegmentsAndObjects(Ttabele& table, int kind);
