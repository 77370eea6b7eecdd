#include "resonators/CrossSectionSolver.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>

#include "design/PressClock.h"

namespace corvane {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int LeftWallOwner = -1;
constexpr int RightWallOwner = -2;
constexpr int InterfaceOwner = -3;
constexpr double NearRatio = 3.0; // a panel closer than this many lengths is integrated with care,
constexpr double FarRatio = 10.0; // one farther than this with two points,
constexpr double DistantRatio = 30.0; // and farther than this with one
constexpr double InterfaceReach = 8.0; // slab surface kept this many plane spacings beyond the conductors,
constexpr double SlabReach = 10.0;     // and at most this many slab heights (its charge falls as 1/x^2)
constexpr int MaxPanelsPerSide = 4000;
constexpr double SheetOnSlab = 0.0; // Panel::er of a sheet lying on the slab
// First panel at a corner, of the side's length: a metal corner in one medium (charge
// as r^-1/3), and the edge of a strip of no thickness or a corner standing on the slab,
// whose charge is far more singular. Panels grow from there by this fraction of the
// distance to the corner.
constexpr double CornerPanel = 5e-3;
constexpr double JunctionPanel = 1e-5;
constexpr double CornerGrowth = 0.5;
constexpr double FacePanels = 12.0; // a conductor face has panels no longer than its length over this

// Gauss-Legendre nodes on [0, 1] and their weights.
constexpr std::array<double, 2> Gauss2X{0.21132486540518713, 0.78867513459481287};
constexpr std::array<double, 2> Gauss2W{0.5, 0.5};
constexpr std::array<double, 4> Gauss4X{0.069431844202973713, 0.33000947820757187, 0.66999052179242813,
                                        0.93056815579702629};
constexpr std::array<double, 4> Gauss4W{0.17392742256872693, 0.32607257743127307, 0.32607257743127307,
                                        0.17392742256872693};

struct Point {
    double x, y;
};

// A straight panel or a circular arc with a constant charge density.
struct Panel {
    bool arc = false;
    Point a{}, b{};              // straight: ends
    double cx = 0, cy = 0, r = 0; // arc: centre, radius ...
    double t0 = 0, t1 = 0;        // ... and angles
    Point mid{};                 // collocation point
    double length = 0;
    int owner = 0;               // conductor index, or a wall or the slab surface
    double er = 1.0;             // medium the face looks into (free charge = er x total charge)
    int mirror = -1;             // its image in the mid-plane when the section is symmetric
    bool twin = false;           // an image itself: its charge is its original's
    std::array<Point, 2> at2{};  // the quadrature points, kept
    std::array<Point, 4> at4{};

    Point At(double tau) const
    {
        if (arc) {
            const double t = t0 + tau * (t1 - t0);
            return {cx + r * std::cos(t), cy + r * std::sin(t)};
        }
        return {a.x + tau * (b.x - a.x), a.y + tau * (b.y - a.y)};
    }
};

double Sq(double v) { return v * v; }

// Parallel-plate Green's function (planes at y = 0 and y = h, eps = 1): the image series
// summed, G = (1/4 pi) ln((cosh a - cos c+) / (cosh a - cos c-)), a = pi dx/h,
// c+- = pi (y +- y0)/h (Smythe, Static and Dynamic Electricity, the line charge between
// grounded planes). cosh a - cos c is formed as 2 sinh^2(a/2) + 2 sin^2(c/2).
struct PlateGreen {
    double h;

    double DPlus(double dx, double ysum) const
    {
        return 2.0 * Sq(std::sinh(Pi * dx / (2.0 * h))) + 2.0 * Sq(std::sin(Pi * ysum / (2.0 * h)));
    }
    // (cosh a - cos c-) / r^2, without cancellation near the source.
    double DMinusOverR2(double dx, double dy) const
    {
        const double ha = Pi * dx / (2.0 * h);
        const double hc = Pi * dy / (2.0 * h);
        const double shc = ha == 0.0 ? 1.0 : std::sinh(ha) / ha;
        const double snc = hc == 0.0 ? 1.0 : std::sin(hc) / hc;
        const double r2 = dx * dx + dy * dy;
        return (Pi * Pi / (2.0 * h * h)) * (dx * dx * shc * shc + dy * dy * snc * snc) / r2;
    }
    double Full(Point p, Point q) const
    {
        const double across = 2.0 * Sq(std::sinh(Pi * (p.x - q.x) / (2.0 * h)));
        const double dp = across + 2.0 * Sq(std::sin(Pi * (p.y + q.y) / (2.0 * h)));
        const double dm = across + 2.0 * Sq(std::sin(Pi * (p.y - q.y) / (2.0 * h)));
        return std::log(dp / dm) / (4.0 * Pi);
    }
    // G + (1/2 pi) ln r: the images' part, smooth at the source.
    double Smooth(Point p, Point q) const
    {
        const double dx = p.x - q.x;
        return (std::log(DPlus(dx, p.y + q.y)) - std::log(DMinusOverR2(dx, p.y - q.y))) / (4.0 * Pi);
    }
    // d/dy_p of G.
    double FullDy(Point p, Point q) const
    {
        const double across = 2.0 * Sq(std::sinh(Pi * (p.x - q.x) / (2.0 * h)));
        const double dp = across + 2.0 * Sq(std::sin(Pi * (p.y + q.y) / (2.0 * h)));
        const double dm = across + 2.0 * Sq(std::sin(Pi * (p.y - q.y) / (2.0 * h)));
        return (Pi / h) * (std::sin(Pi * (p.y + q.y) / h) / dp - std::sin(Pi * (p.y - q.y) / h) / dm) / (4.0 * Pi);
    }
    // d/dy_p of the smooth part.
    double SmoothDy(Point p, Point q) const
    {
        const double dx = p.x - q.x;
        const double dy = p.y - q.y;
        const double dp = DPlus(dx, p.y + q.y);
        const double r2 = dx * dx + dy * dy;
        const double dm = DMinusOverR2(dx, dy) * r2;
        const double images = (Pi / h) * std::sin(Pi * (p.y + q.y) / h) / dp / (4.0 * Pi);
        const double near = (Pi / h) * std::sin(Pi * dy / h) / dm / (4.0 * Pi) - dy / (2.0 * Pi * r2);
        return images - near;
    }
};

// Integral of ln r over a straight panel seen from p (exact).
double StraightLogIntegral(const Panel& pn, Point p)
{
    const double tx = (pn.b.x - pn.a.x) / pn.length;
    const double ty = (pn.b.y - pn.a.y) / pn.length;
    const double u = (p.x - pn.a.x) * tx + (p.y - pn.a.y) * ty;
    const double v = -(p.x - pn.a.x) * ty + (p.y - pn.a.y) * tx;
    const auto f = [v](double x) {
        const double r2 = x * x + v * v;
        const double logPart = r2 > 0.0 ? 0.5 * x * std::log(r2) : 0.0;
        const double angle = v != 0.0 ? v * std::atan(x / v) : 0.0;
        return logPart - x + angle;
    };
    return f(pn.length - u) - f(-u);
}

// Field (1/2 pi) integral of (p - q)/|p - q|^2 over a straight panel, y part; the
// principal value on the panel itself (the sheet's jump is added by the caller).
double StraightFieldY(const Panel& pn, Point p, bool self)
{
    const double tx = (pn.b.x - pn.a.x) / pn.length;
    const double ty = (pn.b.y - pn.a.y) / pn.length;
    const double u = (p.x - pn.a.x) * tx + (p.y - pn.a.y) * ty;
    const double v = -(p.x - pn.a.x) * ty + (p.y - pn.a.y) * tx;
    const double L = pn.length;
    const double along = 0.5 * std::log((u * u + v * v) / ((u - L) * (u - L) + v * v));
    const double across = self ? 0.0 : std::atan2(v * L, u * (u - L) + v * v);
    // Normal n = (-ty, tx).
    return (along * ty + across * tx) / (2.0 * Pi);
}

class Assembler {
public:
    Assembler(const FieldCrossSection& x, const std::vector<Panel>& panels) : g_{x.planeSpacing}, p_(panels) {}

    // Potential at panel i's midpoint from a unit density on panel j.
    double Potential(int i, int j) const
    {
        const Panel& src = p_[static_cast<size_t>(j)];
        const Point p = p_[static_cast<size_t>(i)].mid;
        const double d = std::hypot(p.x - src.mid.x, p.y - src.mid.y);
        if (d > DistantRatio * src.length) {
            return g_.Full(p, src.mid) * src.length;
        }
        if (d > FarRatio * src.length) {
            return Quadrature(src.at2, Gauss2W, src, [&](Point q) { return g_.Full(p, q); });
        }
        if (d > NearRatio * src.length) {
            return Quadrature(src.at4, Gauss4W, src, [&](Point q) { return g_.Full(p, q); });
        }
        if (!src.arc) {
            double smooth = 0.0;
            for (size_t k = 0; k < Gauss4X.size(); ++k) {
                smooth += Gauss4W[k] * g_.Smooth(p, src.at4[k]);
            }
            return -StraightLogIntegral(src, p) / (2.0 * Pi) + smooth * src.length;
        }
        return i == j ? ArcSelf(src) : ArcNear(src, p);
    }

    // Normal (y) field at panel i's midpoint from a unit density on panel j.
    double FieldY(int i, int j) const
    {
        const Panel& src = p_[static_cast<size_t>(j)];
        const Point p = p_[static_cast<size_t>(i)].mid;
        const double d = std::hypot(p.x - src.mid.x, p.y - src.mid.y);
        if (d > FarRatio * src.length) {
            return -Quadrature(src.at2, Gauss2W, src, [&](Point q) { return g_.FullDy(p, q); });
        }
        if (d > NearRatio * src.length) {
            return -Quadrature(src.at4, Gauss4W, src, [&](Point q) { return g_.FullDy(p, q); });
        }
        double smooth = 0.0;
        for (size_t k = 0; k < Gauss4X.size(); ++k) {
            smooth -= Gauss4W[k] * g_.SmoothDy(p, src.at4[k]);
        }
        return StraightFieldY(src, p, i == j) + smooth * src.length;
    }

private:
    template <std::size_t N, typename F>
    static double Quadrature(const std::array<Point, N>& at, const std::array<double, N>& weight, const Panel& src,
                             F&& kernel)
    {
        double sum = 0.0;
        for (std::size_t k = 0; k < N; ++k) {
            sum += weight[k] * kernel(at[k]);
        }
        return sum * src.length;
    }

    // Arc on itself: |p - q| = 2R sin(|s|/2R) about the midpoint; ln|s| exactly, the
    // rest by quadrature on each half.
    double ArcSelf(const Panel& src) const
    {
        const double half = src.length / 2.0;
        double logPart = 2.0 * (half * std::log(half) - half);
        double smooth = 0.0;
        for (size_t k = 0; k < Gauss4X.size(); ++k) {
            const double s = Gauss4X[k] * half;
            const double z = s / (2.0 * src.r);
            logPart += 2.0 * Gauss4W[k] * half * std::log(std::sin(z) / z);
            smooth += Gauss4W[k] * (g_.Smooth(src.mid, src.At(0.5 - 0.5 * Gauss4X[k])) +
                                    g_.Smooth(src.mid, src.At(0.5 + 0.5 * Gauss4X[k])));
        }
        return -logPart / (2.0 * Pi) + smooth * half;
    }
    // Arc near p: four sub-arcs, four points each.
    double ArcNear(const Panel& src, Point p) const
    {
        constexpr int Parts = 4;
        double sum = 0.0;
        for (int part = 0; part < Parts; ++part) {
            for (size_t k = 0; k < Gauss4X.size(); ++k) {
                sum += Gauss4W[k] * g_.Full(p, src.At((part + Gauss4X[k]) / Parts));
            }
        }
        return sum * src.length / Parts;
    }

    PlateGreen g_;
    const std::vector<Panel>& p_;
};

// ------------------------------------------------------------ geometry and panels

double DistanceToConductor(const FieldConductor& c, Point p)
{
    if (c.shape == FieldConductor::Shape::Round) {
        return std::hypot(p.x - c.x, p.y - c.y) - c.width / 2.0;
    }
    const double dx = std::max(std::fabs(p.x - c.x) - c.width / 2.0, 0.0);
    const double dy = std::max(std::fabs(p.y - c.y) - c.height / 2.0, 0.0);
    return std::hypot(dx, dy);
}

class Mesher {
public:
    Mesher(const FieldCrossSection& x, double fineness) : x_(x), f_(std::max(fineness, 0.25))
    {
        // Conductors centred between the planes in one medium: the charge is mirrored in
        // the mid-plane and only the upper half is solved for.
        half_ = !Slab() && std::all_of(x.conductors.begin(), x.conductors.end(), [&](const FieldConductor& c) {
            return std::fabs(c.y - x.planeSpacing / 2.0) < 1e-12 * x.planeSpacing;
        });
    }

    std::vector<Panel> Build()
    {
        for (size_t k = 0; k < x_.conductors.size(); ++k) {
            const FieldConductor& c = x_.conductors[k];
            if (c.shape == FieldConductor::Shape::Round) {
                Rod(static_cast<int>(k), c);
            } else {
                Rectangle(static_cast<int>(k), c);
            }
        }
        const double b = x_.planeSpacing;
        const double from = half_ ? b / 2.0 : 0.0;
        if (std::isfinite(x_.leftWall)) {
            Side({x_.leftWall, from}, {x_.leftWall, b}, LeftWallOwner, 1.0, -1, 0.0, 0.0);
        }
        if (std::isfinite(x_.rightWall)) {
            Side({x_.rightWall, b}, {x_.rightWall, from}, RightWallOwner, 1.0, -1, 0.0, 0.0);
        }
        if (Slab()) {
            SlabSurface();
        }
        if (half_) {
            AddImages();
        }
        for (Panel& p : panels_) {
            for (size_t k = 0; k < Gauss2X.size(); ++k) {
                p.at2[k] = p.At(Gauss2X[k]);
            }
            for (size_t k = 0; k < Gauss4X.size(); ++k) {
                p.at4[k] = p.At(Gauss4X[k]);
            }
        }
        return std::move(panels_);
    }

private:
    bool Slab() const { return x_.substrateHeight > 0.0 && x_.substrateEr != 1.0; }

    void AddImages()
    {
        const double b = x_.planeSpacing;
        const auto reflect = [b](Point q) { return Point{q.x, b - q.y}; };
        const size_t originals = panels_.size();
        for (size_t k = 0; k < originals; ++k) {
            if (std::fabs(panels_[k].mid.y - b / 2.0) < 1e-12 * b && !panels_[k].arc) {
                continue; // on the mid-plane: its own image
            }
            Panel image = panels_[k];
            image.twin = true;
            image.mirror = static_cast<int>(k);
            if (image.arc) {
                image.cy = b - image.cy;
                image.t0 = -panels_[k].t1;
                image.t1 = -panels_[k].t0;
            } else {
                image.a = reflect(panels_[k].b);
                image.b = reflect(panels_[k].a);
            }
            image.mid = reflect(panels_[k].mid);
            panels_[k].mirror = static_cast<int>(panels_.size());
            panels_.push_back(image);
        }
    }
    double LargestPanel() const { return 0.12 * x_.planeSpacing / f_; }

    // Room around p: to the planes, the walls and every conductor but `self`.
    double Clearance(Point p, int self) const
    {
        double d = std::min(p.y, x_.planeSpacing - p.y);
        if (std::isfinite(x_.leftWall)) {
            d = std::min(d, p.x - x_.leftWall);
        }
        if (std::isfinite(x_.rightWall)) {
            d = std::min(d, x_.rightWall - p.x);
        }
        for (size_t k = 0; k < x_.conductors.size(); ++k) {
            if (static_cast<int>(k) != self) {
                d = std::min(d, DistanceToConductor(x_.conductors[k], p));
            }
        }
        return d;
    }

    // Room on the slab's surface: to the walls and the conductors.
    double ConductorClearance(Point p) const
    {
        double d = std::min(p.x - x_.leftWall, x_.rightWall - p.x);
        for (const FieldConductor& c : x_.conductors) {
            d = std::min(d, DistanceToConductor(c, p));
        }
        return d;
    }

    // Panel ends along [0, len]: each panel at most half the room around it, finer
    // toward an end with a corner (first panel `first` or `last` of the side's length;
    // 0 for no corner): the charge is singular at a convex corner.
    std::vector<double> Stations(double len, const auto& pointAt, int self, double largest, double first,
                                 double last) const
    {
        const double scaleLen = std::min(len, x_.planeSpacing) / f_;
        const double atFirst = first * scaleLen, atLast = last * scaleLen;
        double smallest = 2e-2 * scaleLen;
        for (double c : {atFirst, atLast}) {
            if (c > 0.0) {
                smallest = std::min(smallest, c);
            }
        }
        std::vector<double> s{0.0};
        while (s.back() < len && static_cast<int>(s.size()) < MaxPanelsPerSide) {
            const double here = s.back();
            double h = std::min(largest, 0.5 * Clearance(pointAt(here), self) / f_);
            if (atFirst > 0.0) {
                h = std::min(h, atFirst + CornerGrowth * here / f_);
            }
            if (atLast > 0.0) {
                h = std::min(h, atLast + CornerGrowth * (len - here) / f_);
            }
            h = std::max(h, smallest);
            s.push_back(here + h);
        }
        if (s.size() < 3) {
            s = {0.0, len / 2.0, len};
        }
        const double scale = len / s.back();
        for (double& v : s) {
            v *= scale;
        }
        return s;
    }

    void Side(Point a, Point b, int owner, double er, int self, double first, double last)
    {
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const auto at = [&](double s) { return Point{a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len}; };
        const bool face = self >= 0;
        const double largest = face ? std::min(LargestPanel(), len / (FacePanels * f_)) : LargestPanel();
        const std::vector<double> s = Stations(len, at, self, largest, first, last);
        for (size_t k = 0; k + 1 < s.size(); ++k) {
            Panel p;
            p.a = at(s[k]);
            p.b = at(s[k + 1]);
            p.mid = at(0.5 * (s[k] + s[k + 1]));
            p.length = s[k + 1] - s[k];
            p.owner = owner;
            p.er = er;
            panels_.push_back(p);
        }
    }

    void Rod(int k, const FieldConductor& c)
    {
        const double r = c.width / 2.0;
        const double circumference = (half_ ? 1.0 : 2.0) * Pi * r;
        const auto at = [&](double s) {
            return Point{c.x + r * std::cos(s / r), c.y + r * std::sin(s / r)};
        };
        const double largest = std::min(LargestPanel(), 2.0 * Pi * r / (24.0 * f_));
        std::vector<double> s{0.0};
        while (s.back() < circumference && static_cast<int>(s.size()) < MaxPanelsPerSide) {
            const double h = std::clamp(0.5 * Clearance(at(s.back()), k) / f_, 1e-3 * r, largest);
            s.push_back(s.back() + h);
        }
        const double scale = circumference / s.back();
        for (size_t j = 0; j + 1 < s.size(); ++j) {
            Panel p;
            p.arc = true;
            p.cx = c.x;
            p.cy = c.y;
            p.r = r;
            p.t0 = s[j] * scale / r;
            p.t1 = s[j + 1] * scale / r;
            p.length = (s[j + 1] - s[j]) * scale;
            p.mid = p.At(0.5);
            p.owner = k;
            panels_.push_back(p);
        }
    }

    void Rectangle(int k, const FieldConductor& c)
    {
        const double l = c.x - c.width / 2.0, rgt = c.x + c.width / 2.0;
        const double bot = c.y - c.height / 2.0, top = c.y + c.height / 2.0;
        if (c.height <= 0.0) {
            // A sheet on the slab looks into both media: its free charge is worked out
            // from the field on its faces (SheetFreeCharge).
            Side({l, c.y}, {rgt, c.y}, k, Slab() ? SheetOnSlab : 1.0, k, JunctionPanel, JunctionPanel);
            return;
        }
        const bool onSlab = Slab() && std::fabs(bot - x_.substrateHeight) < 1e-9 * x_.planeSpacing;
        // Corners standing on the slab are far more singular than the upper ones.
        const double foot = onSlab ? JunctionPanel : CornerPanel;
        if (half_) {
            Side({rgt, c.y}, {rgt, top}, k, 1.0, k, 0.0, CornerPanel);
            Side({rgt, top}, {l, top}, k, 1.0, k, CornerPanel, CornerPanel);
            Side({l, top}, {l, c.y}, k, 1.0, k, CornerPanel, 0.0);
            return;
        }
        Side({l, bot}, {rgt, bot}, k, onSlab ? x_.substrateEr : 1.0, k, foot, foot);
        Side({rgt, bot}, {rgt, top}, k, 1.0, k, foot, CornerPanel);
        Side({rgt, top}, {l, top}, k, 1.0, k, CornerPanel, CornerPanel);
        Side({l, top}, {l, bot}, k, 1.0, k, CornerPanel, foot);
    }

    // The slab's upper face outside the conductors standing on it, as far as the field
    // reaches between the planes.
    void SlabSurface()
    {
        double lo = x_.leftWall, hi = x_.rightWall;
        double first = 0.0, last = 0.0;
        std::vector<std::pair<double, double>> feet;
        for (size_t k = 0; k < x_.conductors.size(); ++k) {
            const FieldConductor& c = x_.conductors[k];
            const double l = c.x - c.width / 2.0, r = c.x + c.width / 2.0;
            first = k == 0 ? l : std::min(first, l);
            last = k == 0 ? r : std::max(last, r);
            if (std::fabs(c.y - c.height / 2.0 - x_.substrateHeight) < 1e-9 * x_.planeSpacing) {
                feet.emplace_back(l, r);
            }
        }
        const double reach = std::min(InterfaceReach * x_.planeSpacing, SlabReach * x_.substrateHeight);
        lo = std::max(lo, first - reach);
        hi = std::min(hi, last + reach);
        std::sort(feet.begin(), feet.end());
        double from = lo;
        const double y = x_.substrateHeight;
        for (const auto& [l, r] : feet) {
            if (l > from) {
                SlabPiece(from, l, y);
            }
            from = std::max(from, r);
        }
        if (hi > from) {
            SlabPiece(from, hi, y);
        }
    }

    void SlabPiece(double from, double to, double y)
    {
        const double len = to - from;
        const auto at = [&](double s) { return Point{from + s, y}; };
        // Fine where the surface meets a conductor, up to half the plane spacing far out.
        const double smallest = JunctionPanel * std::min(len, x_.substrateHeight) / f_;
        std::vector<double> s{0.0};
        while (s.back() < len && static_cast<int>(s.size()) < MaxPanelsPerSide) {
            const double here = s.back();
            const double room = std::min(ConductorClearance(at(here)), std::min(here, len - here) + smallest);
            // No longer than the slab is thick: the ground plane's image of a panel's charge
            // lies that close.
            const double largest = std::min(x_.substrateHeight, 0.5 * x_.planeSpacing) / f_;
            s.push_back(here + std::clamp(0.3 * room / f_, smallest, largest));
        }
        const double scale = len / s.back();
        for (size_t k = 0; k + 1 < s.size(); ++k) {
            Panel p;
            p.a = at(s[k] * scale);
            p.b = at(s[k + 1] * scale);
            p.mid = at(0.5 * (s[k] + s[k + 1]) * scale);
            p.length = (s[k + 1] - s[k]) * scale;
            p.owner = InterfaceOwner;
            panels_.push_back(p);
        }
    }

    const FieldCrossSection& x_;
    double f_;
    bool half_ = false;
    std::vector<Panel> panels_;
};

bool Fits(const FieldCrossSection& x)
{
    const double b = x.planeSpacing;
    if (!(b > 0.0) || !(x.leftWall < x.rightWall)) {
        return false;
    }
    const bool slab = x.substrateHeight > 0.0 && x.substrateEr != 1.0;
    if (slab && !(x.substrateHeight < b && x.substrateEr > 0.0)) {
        return false;
    }
    for (size_t k = 0; k < x.conductors.size(); ++k) {
        const FieldConductor& c = x.conductors[k];
        const bool round = c.shape == FieldConductor::Shape::Round;
        const double halfW = c.width / 2.0, halfH = c.height / 2.0;
        if (!(c.width > 0.0) || !(c.height >= 0.0) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
            return false;
        }
        if (c.y - halfH <= 0.0 || c.y + halfH >= b || c.x - halfW <= x.leftWall || c.x + halfW >= x.rightWall) {
            return false;
        }
        const bool sheetOnSlab = c.height == 0.0 && std::fabs(c.y - x.substrateHeight) <= 1e-12 * b;
        if (slab && (round || (c.height <= 0.0 && !sheetOnSlab) || c.y - halfH < x.substrateHeight * (1.0 - 1e-9))) {
            return false; // the slab model holds rectangles standing on it or above it, and sheets on it
        }
        for (size_t j = 0; j < k; ++j) {
            const FieldConductor& o = x.conductors[j];
            const bool apart = round && o.shape == FieldConductor::Shape::Round
                                   ? std::hypot(c.x - o.x, c.y - o.y) > halfW + o.width / 2.0
                                   : (std::fabs(c.x - o.x) > halfW + o.width / 2.0 ||
                                      std::fabs(c.y - o.y) > halfH + o.height / 2.0);
            if (!apart) {
                return false;
            }
        }
    }
    return !x.conductors.empty();
}

// A sheet on the slab surface: its free charge is D above plus D below,
// (1 + er)/2 sigma + (1 - er) E_ext with E_ext the normal field of every other charge.
Eigen::MatrixXd SheetFreeCharge(const Assembler& assemble, const std::vector<Panel>& panels,
                                const Eigen::MatrixXd& sigma, const std::vector<int>& rows, double er)
{
    Eigen::MatrixXd free = sigma;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Panel& p = panels[static_cast<size_t>(rows[r])];
        if (!(p.owner >= 0 && p.er == SheetOnSlab)) {
            continue;
        }
        const auto e = static_cast<Eigen::Index>(r);
        Eigen::RowVectorXd influence(static_cast<Eigen::Index>(rows.size()));
        for (size_t j = 0; j < rows.size(); ++j) {
            influence(static_cast<Eigen::Index>(j)) = assemble.FieldY(rows[r], rows[j]);
        }
        const Eigen::RowVectorXd field = influence * sigma;
        for (Eigen::Index c = 0; c < sigma.cols(); ++c) {
            free(e, c) = 0.5 * (1.0 + er) * sigma(e, c) + (1.0 - er) * field(c);
        }
    }
    return free;
}

CapMatrix Extract(const std::vector<Panel>& panels, const Eigen::MatrixXd& sigma, const std::vector<int>& rows,
                  int n, bool withSlab)
{
    CapMatrix c{n, std::vector<double>(static_cast<size_t>(n * n), 0.0)};
    for (size_t r = 0; r < rows.size(); ++r) {
        const Panel& p = panels[static_cast<size_t>(rows[r])];
        if (p.owner < 0) {
            continue;
        }
        const double medium = withSlab && p.er != SheetOnSlab ? p.er : 1.0;
        const double weight = p.length * medium * (p.mirror >= 0 ? 2.0 : 1.0);
        for (int j = 0; j < n; ++j) {
            c(p.owner, j) += weight * sigma(static_cast<Eigen::Index>(r), j);
        }
    }
    // The matrix is symmetric; the discretisation's small asymmetry is averaged out.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            const double m = 0.5 * (c(i, j) + c(j, i));
            c(i, j) = c(j, i) = m;
        }
    }
    return c;
}

} // namespace

namespace {

// Processor seconds per cubed order of an LU factorisation on this machine and build,
// measured once on a small matrix (slower per operation than a large one, so that the
// estimate errs long).
double FactorSecondsPerCube()
{
    static const double perCube = [] {
        constexpr Eigen::Index Order = 192;
        Eigen::MatrixXd m = Eigen::MatrixXd::Identity(Order, Order) * Order;
        for (Eigen::Index r = 0; r < Order; ++r) {
            for (Eigen::Index c = 0; c < Order; ++c) {
                m(r, c) += 1.0 / static_cast<double>(1 + r + 2 * c);
            }
        }
        const double start = ThreadProcessorSeconds();
        const Eigen::PartialPivLU<Eigen::MatrixXd> lu(m);
        const double spent = ThreadProcessorSeconds() - start + 0.0 * lu.matrixLU()(0, 0);
        return spent / (static_cast<double>(Order) * Order * Order);
    }();
    return perCube;
}

// Whether the press has time for a factorisation of order m (always, outside a press's watch).
bool TimeToFactor(bool withinPress, Eigen::Index m)
{
    const double cube = static_cast<double>(m) * static_cast<double>(m) * static_cast<double>(m);
    return !withinPress || PressTimeLeft(FactorSecondsPerCube() * cube);
}

} // namespace

FieldSolution SolveCrossSection(const FieldCrossSection& x, double fineness, bool withinPress)
{
    FieldSolution out;
    if (!Fits(x)) {
        return out;
    }
    const std::vector<Panel> panels = Mesher(x, fineness).Build();
    const int n = static_cast<int>(x.conductors.size());
    const Assembler assemble(x, panels);
    const bool slab = x.substrateHeight > 0.0 && x.substrateEr != 1.0;
    std::vector<int> all, metal;
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
        if (panels[static_cast<size_t>(i)].twin) {
            continue;
        }
        all.push_back(i);
        if (panels[static_cast<size_t>(i)].owner != InterfaceOwner) {
            metal.push_back(i);
        }
    }
    // Conductor rows: potential from every panel's charge; slab rows: the normal
    // displacement is continuous, sigma/2 - (er - 1)/(er + 1) E_n = 0.
    Eigen::MatrixXd a;
    Eigen::MatrixXd rhs;
    const auto assembleRows = [&](const std::vector<int>& rows) {
        const auto m = static_cast<Eigen::Index>(rows.size());
        a.resize(m, m);
        rhs = Eigen::MatrixXd::Zero(m, n);
        const double kappa = (x.substrateEr - 1.0) / (x.substrateEr + 1.0);
        for (Eigen::Index r = 0; r < m; ++r) {
            if (withinPress && !PressTimeLeft()) {
                return false;
            }
            const int i = rows[static_cast<size_t>(r)];
            const Panel& p = panels[static_cast<size_t>(i)];
            if (p.owner == InterfaceOwner) {
                for (Eigen::Index c = 0; c < m; ++c) {
                    a(r, c) = -kappa * assemble.FieldY(i, rows[static_cast<size_t>(c)]);
                }
                a(r, r) += 0.5;
            } else {
                for (Eigen::Index c = 0; c < m; ++c) {
                    const int j = rows[static_cast<size_t>(c)];
                    const int image = panels[static_cast<size_t>(j)].mirror;
                    a(r, c) = assemble.Potential(i, j) + (image >= 0 ? assemble.Potential(i, image) : 0.0);
                }
                if (p.owner >= 0) {
                    rhs(r, p.owner) = 1.0;
                }
            }
        }
        return true;
    };
    const auto solve = [&](const std::vector<int>& rows, Eigen::MatrixXd& sigma) {
        if (!assembleRows(rows) || !TimeToFactor(withinPress, a.rows())) {
            return false;
        }
        sigma = a.partialPivLu().solve(rhs);
        return true;
    };
    Eigen::MatrixXd sigma;
    if (!solve(slab ? all : metal, sigma)) {
        out.outOfTime = true;
        return out;
    }
    const std::vector<int>& rows = slab ? all : metal;
    const Eigen::MatrixXd free = slab ? SheetFreeCharge(assemble, panels, sigma, rows, x.substrateEr) : sigma;
    out.capacitance = Extract(panels, free, rows, n, true);
    out.leftWallCoupling.assign(static_cast<size_t>(n), 0.0);
    out.rightWallCoupling.assign(static_cast<size_t>(n), 0.0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Panel& p = panels[static_cast<size_t>(rows[r])];
        if (p.owner == LeftWallOwner || p.owner == RightWallOwner) {
            auto& wall = p.owner == LeftWallOwner ? out.leftWallCoupling : out.rightWallCoupling;
            const double weight = p.length * (p.mirror >= 0 ? 2.0 : 1.0);
            for (int j = 0; j < n; ++j) {
                wall[static_cast<size_t>(j)] -= weight * sigma(static_cast<Eigen::Index>(r), j);
            }
        }
    }
    if (slab) {
        // In air only the metal rows and columns remain, and their potentials are
        // already in the assembled matrix.
        std::vector<Eigen::Index> at;
        for (size_t r = 0; r < all.size(); ++r) {
            if (panels[static_cast<size_t>(all[r])].owner != InterfaceOwner) {
                at.push_back(static_cast<Eigen::Index>(r));
            }
        }
        const auto m = static_cast<Eigen::Index>(at.size());
        Eigen::MatrixXd metalOnly(m, m);
        Eigen::MatrixXd metalRhs(m, n);
        for (Eigen::Index r = 0; r < m; ++r) {
            for (Eigen::Index c = 0; c < m; ++c) {
                metalOnly(r, c) = a(at[static_cast<size_t>(r)], at[static_cast<size_t>(c)]);
            }
            metalRhs.row(r) = rhs.row(at[static_cast<size_t>(r)]);
        }
        if (!TimeToFactor(withinPress, m)) {
            out.outOfTime = true;
            return out;
        }
        const Eigen::MatrixXd air = metalOnly.partialPivLu().solve(metalRhs);
        out.airCapacitance = Extract(panels, air, metal, n, false);
    } else {
        out.airCapacitance = out.capacitance;
    }
    out.ok = std::all_of(out.capacitance.c.begin(), out.capacitance.c.end(),
                         [](double v) { return std::isfinite(v); });
    return out;
}

ModeImpedances PairModeImpedances(const FieldSolution& s, int i, int j, double er)
{
    const double even = s.capacitance(i, i) + s.capacitance(i, j);
    const double odd = s.capacitance(i, i) - s.capacitance(i, j);
    const double evenAir = s.airCapacitance(i, i) + s.airCapacitance(i, j);
    const double oddAir = s.airCapacitance(i, i) - s.airCapacitance(i, j);
    // Z = 1 / (v C) = eta0 / sqrt(C Cair) with C in units of eps0.
    const double scale = std::sqrt(er);
    return {FreeSpaceWaveImpedance / (scale * std::sqrt(even * evenAir)),
            FreeSpaceWaveImpedance / (scale * std::sqrt(odd * oddAir))};
}

double LineImpedance(const FieldSolution& s, int i, double er)
{
    return FreeSpaceWaveImpedance / (std::sqrt(er) * std::sqrt(s.capacitance(i, i) * s.airCapacitance(i, i)));
}

} // namespace corvane
