#pragma once
// Surface of one foot of a lineal item in square feet, that is its perimeter in feet. Rolled
// shapes are looked up by designation (depth code in hundredths of an inch; weight code in tenths
// of a pound per foot for W and WT, hundredths for the others); angles, rectangular tube and HSS,
// rod and rebar are computed from their sizes in sixteenths of an inch.
//
// Pure functions; customAluminumIBeamSizes is the installation's CustomAluminumIBeamSizes. Every
// routine writes all its outputs; a miss gives 0 and found = false. The flag is always "found"
// (true when the designation is known); where a caller thinks of a not-found flag it is !found.
// Carbon steel and the stainless classes share one table per shape family; aluminium has tables
// for S, C and ST only.
#include <cstdint>

namespace twk {

// Rolled shapes, material types 1 to 9 (any other type: 0, false). Doubles as the test whether a
// rolled-shape designation is known at all.
void LookupShapeSurfaceAreaPerFoot(int32_t materialType, int32_t depthCode, int32_t weightCode, int32_t grade,
                                   double &area, bool &found, bool customAluminumIBeamSizes);

// S shapes and aluminium I-beams (alloys 6061 and 5086), with the web thickness in inches (0 for
// aluminium).
void LookupSShapeSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                             double &area, double &webThickness, bool &found, bool customAluminumIBeamSizes);
// ST tees: the small carbon-steel tees, else half of the parent S shape for steel and stainless;
// aluminium tees of alloys 5086, 6061 and 6063.
void LookupSTSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                         double &area, bool &found);
// C channels; an aluminium alloy's own entries are overridden by the entries valid for every alloy.
void LookupChannelSurfaceArea(int32_t depthCode, int32_t weightCode, int32_t metalClass, int32_t grade,
                              double &area, bool &found);

// Steel-and-stainless tables; 0 on a miss.
void LookupMShapeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area, double &webThickness);
void LookupMTSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);
void LookupHPShapeSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);
void LookupMiscChannelSurfaceArea(int32_t depthCode, int32_t weightCode, double &area);

// A tee cut from a beam: half the beam's surface plus the cut face of the web (inches turned into
// feet). A zero area stays zero.
void HalveShapeSurfaceForTee(double &area, double webThickness);
// The parent shape of a tee: twice its depth code and twice its weight code.
void DoubleDepthAndWeightCodes(int32_t &depthCode, int32_t &weightCode);

// Perimeters in feet, returned and also stored in perimeter. The angle counts both faces of both
// legs, not the thickness edges.
double AnglePerimeterFeet(int32_t leg1, int32_t leg2, double &perimeter);
double RectangularTubePerimeterFeet(int32_t size1, int32_t size2, double &perimeter);
double RectangularHssPerimeterFeet(int32_t size1, int32_t size2, double &perimeter);
double RodPerimeterFeet(int32_t diameter, double &perimeter);
double RebarPerimeterFeet(int32_t barSize, double &perimeter);
// The nominal diameter in feet: size / 192, except bars #9 to #18 (sizes 18, 20, 22, 28, 36),
// which have their true diameters.
double RebarDiameterFeet(int32_t barSize);

} // namespace twk
