#pragma once
// Ttransf_uklad_l: a local coordinate system, a national-style projection
// followed by a complex polynomial mapping from the projection plane to the
// local plane (a second polynomial for the way back) and an optional height
// polynomial. Defined by the text files bin/trf/*.trf of the program folder,
// all read at start-up into LocalSystemList.
//
// File layout, after cutting every line at its first '#', trimming it and
// dropping empty lines: name; ellipsoid "WGS-84" (GRS-80) or "KRASOW";
// phi0 in degrees (1e19 or more: Gauss-Krüger without centre latitude);
// lambda0 in degrees; m0; X0; Y0; correction type 0-5 (1-5: the 1965 global
// corrections of that zone); block 1 (local plane to projection plane);
// block 2 (projection plane to local plane); optionally the height block.
// A mapping block is s, C re, C im, Offset re, Offset im, count n, then n
// pairs of lines re/im of a0 ... a(n-1). The height block is s_h, centre X,
// centre Y, degree d, then d(d+1)/2 coefficients.
#include <memory>
#include <string>
#include <vector>

#include "compute/coords/TPrzeliczenia.h"

struct TComplex {
    double Re = 0;
    double Im = 0;
};

// w = (z - C)·S; result Offset + sum a_k·w^k.
struct Ttransf_uklad_l_param {
    std::vector<TComplex> Coefficients{{0, 0}, {1, 0}};
    double Factor = 1;
    TComplex S{1, 0};
    TComplex C{0, 0};
    TComplex Offset{0, 0};
};

struct Ttransf_uklad_l_param_h {
    int Degree = 0;  // no height polynomial when <= 0
    std::vector<double> HeightCoefficients;
    double HeightScale = 0;
    double HeightCentreX = 0;
    double HeightCentreY = 0;
};

TComplex ApplyComplexPolynomial(const TComplex& z, const Ttransf_uklad_l_param& mapping);

class Ttransf_uklad_l : public TPrzeliczenia {
public:
    // correctionType 0 none, 1-5 the 1965 global corrections of that zone.
    Ttransf_uklad_l(bool grs80, double X0, double Y0, double phi0, double lambda0, double m0, int correctionType);

    TComplex MapToLocal(const TComplex& p) const { return ApplyComplexPolynomial(p, ToLocalMapping); }
    TComplex MapFromLocal(const TComplex& p) const { return ApplyComplexPolynomial(p, FromLocalMapping); }
    // The height polynomial at the current local plane point; 0 without one.
    double HeightCorrection() const override;

    double GetH() const override;
    void SetH(double value) override;
    void GaussToPlane() override;
    void StereographicToPlane() override;
    void PlaneToStereographic() override;
    void PlaneToGauss() override;
    // The projection's scale times that of the mapping to the local plane.
    double PointScale(double phi, double lambda) const override;

    Ttransf_uklad_l_param FromLocalMapping;
    Ttransf_uklad_l_param ToLocalMapping;
    Ttransf_uklad_l_param_h HeightParameters;
    std::string Name;

private:
    void toLocal(double x, double y);
    void fromLocal(double& x, double& y) const;
};

// The system defined by the file, or null when it is missing or malformed.
std::unique_ptr<Ttransf_uklad_l> LoadLocalSystem(const std::string& fileName);
// The same from the file's text (code page 1250 or UTF-8).
std::unique_ptr<Ttransf_uklad_l> ParseLocalSystem(const std::string& text);

struct LocalSystemEntry {
    std::string Name;
    std::unique_ptr<Ttransf_uklad_l> System;
};

// The local systems of bin/trf, in the folder's order (sorted by file name
// here, since a folder listing has no order of its own).
extern std::vector<LocalSystemEntry> LocalSystemList;

// Empties LocalSystemList and fills it from <ProgramDir>/bin/trf/*.trf;
// files that do not load are left out without a message.
void LoadLocalSystemList();
// The same from another folder.
void LoadLocalSystemListFrom(const std::string& folder);
void FreeLocalSystemList();
