#!/usr/bin/env python3
# Writes the crane world to standard output: python3 res/tools/make_world.py > res/hbx.wrl
# A ship-to-shore container crane in the z-up crane frame.
import math, sys

out = []
def w(s=""): out.append(s)

def f(v): 
    s = "%.4f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s
def v3(v): return " ".join(f(x) for x in v)

# Boxes are gathered per appearance while a group is open (merge ... flush) and written as one
# IndexedFaceSet each: a few hundred Shapes cost as many draws and material changes a frame,
# most of the GL work on a software renderer, for the same faces.
merging = None
def merge():
    global merging
    merging = {}

def flush(ind):
    global merging
    for name, quads in merging.items():
        points, index = [], {}
        faces = []
        for quad in quads:
            ids = []
            for pt in quad:
                key = v3(pt)
                if key not in index:
                    index[key] = len(points); points.append(key)
                ids.append(str(index[key]))
            faces.append(" ".join(ids) + " -1")
        w(f"{ind}Shape {{ appearance {use(name)} geometry IndexedFaceSet {{ creaseAngle 0")
        w(f"{ind}  coord Coordinate {{ point [ {', '.join(points)} ] }}")
        w(f"{ind}  coordIndex [ {' '.join(faces)} ] }} }}")
    merging = None

# The six faces of a box about its centre, each counter-clockwise seen from outside, with its
# corners turned by rot (a 3 x 3 matrix) and moved to c.
def box_quads(c, size, rot=((1, 0, 0), (0, 1, 0), (0, 0, 1))):
    h = [x / 2 for x in size]
    quads = []
    for a in range(3):
        for sign in (1, -1):
            u, v = (a + 1) % 3, (a + 2) % 3
            if sign < 0: u, v = v, u
            quad = []
            for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                local = [0.0, 0.0, 0.0]
                local[a] = sign * h[a]; local[u] = su * h[u]; local[v] = sv * h[v]
                quad.append(tuple(c[i] + sum(rot[i][j] * local[j] for j in range(3)) for i in range(3)))
            quads.append(quad)
    return quads

def rotation_matrix(r):
    x, y, z, ang = r
    n = math.sqrt(x * x + y * y + z * z); x, y, z = x / n, y / n, z / n
    co, si, t = math.cos(ang), math.sin(ang), 1 - math.cos(ang)
    return ((t * x * x + co, t * x * y - si * z, t * x * z + si * y),
            (t * x * y + si * z, t * y * y + co, t * y * z - si * x),
            (t * x * z - si * y, t * y * z + si * x, t * z * z + co))

# Faces a centimetre or less above another (the lane lines, the paving and the quay under it) keep
# their own Shapes, so that their depths, and which of them shows far off, stay as they were; so do
# the container's, whose rails lie on its walls.
def box(c, size, app, ind="      "):
    if merging is not None and app not in ("Marking", "Paving", "Concrete"):
        merging.setdefault(app, []).extend(box_quads([float(f(x)) for x in c], [float(f(x)) for x in size]))
        return
    w(f"{ind}Transform {{ translation {v3(c)} children Shape {{ appearance {use(app)} geometry Box {{ size {v3(size)} }} }} }}")

def box_span(lo, hi, app, ind="      "):
    c = [(a + b) / 2 for a, b in zip(lo, hi)]
    s = [abs(b - a) for a, b in zip(lo, hi)]
    box(c, s, app, ind)

def rot_from_y(d):
    n = math.sqrt(sum(x * x for x in d)); d = [x / n for x in d]
    # axis = y x d, angle = acos(y . d)
    ax = (d[2], 0.0, -d[0]); la = math.sqrt(ax[0] ** 2 + ax[2] ** 2)
    ang = math.acos(max(-1, min(1, d[1])))
    if la < 1e-9: return (1, 0, 0, 0 if d[1] > 0 else math.pi)
    return (ax[0] / la, 0, ax[2] / la, ang)

def beam(p, q, t, app, ind="      ", round_=False):
    d = [b - a for a, b in zip(p, q)]; L = math.sqrt(sum(x * x for x in d))
    m = [(a + b) / 2 for a, b in zip(p, q)]
    r = rot_from_y(d)
    if merging is not None and not round_:
        rounded = lambda v: [float(f(x)) for x in v]
        merging.setdefault(app, []).extend(
            box_quads(rounded(m), rounded((t, L, t)), rotation_matrix(rounded(r))))
        return
    geo = f"Cylinder {{ radius {f(t/2)} height {f(L)} }}" if round_ else f"Box {{ size {f(t)} {f(L)} {f(t)} }}"
    w(f"{ind}Transform {{ translation {v3(m)} rotation {v3(r)} children Shape {{ appearance {use(app)} geometry {geo} }} }}")

def look(forward, right):
    # The VRML orientation (axis, angle) whose camera looks along forward with right as its +x.
    n = lambda v: [x / math.sqrt(sum(y * y for y in v)) for x in v]
    b = n([-x for x in forward]); r = n(right)
    u = [b[1] * r[2] - b[2] * r[1], b[2] * r[0] - b[0] * r[2], b[0] * r[1] - b[1] * r[0]]
    m = [[r[0], u[0], b[0]], [r[1], u[1], b[1]], [r[2], u[2], b[2]]]  # columns: camera axes
    tr = m[0][0] + m[1][1] + m[2][2]
    ang = math.acos(max(-1.0, min(1.0, (tr - 1) / 2)))
    if ang < 1e-9: return (0, 0, 1, 0)
    if abs(ang - math.pi) < 1e-6:
        i = max(range(3), key=lambda k: m[k][k])
        ax = [math.sqrt(max(0.0, (m[k][k] + 1) / 2)) for k in range(3)]
        for k in range(3):
            if k != i and m[i][k] < 0: ax[k] = -ax[k]
        return (*ax, ang)
    ax = [m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]]
    l = math.sqrt(sum(x * x for x in ax))
    return (ax[0] / l, ax[1] / l, ax[2] / l, ang)

def v4(r): return " ".join("0" if abs(x) < 5e-7 else "%.6f" % x for x in r)

def cyl(c, radius, height, axis, app, ind="      "):
    r = {"x": (0, 0, 1, -math.pi / 2), "y": (1, 0, 0, 0), "z": (1, 0, 0, math.pi / 2)}[axis]
    w(f"{ind}Transform {{ translation {v3(c)} rotation {v3(r)} children Shape {{ appearance {use(app)} geometry Cylinder {{ radius {f(radius)} height {f(height)} }} }} }}")

# Shared appearances: defined (DEF) where a shape first uses one, referred to (USE) after that;
# VRML97 allows an Appearance only in a Shape's appearance field.
appearances = {}
def use(name):
    text = appearances[name]
    appearances[name] = f"USE {name}"
    return text

def app(name, diffuse, specular=(0.2, 0.2, 0.2), shin=0.2, emissive=None, transp=0):
    diffuse = tuple(0.72 * c for c in diffuse)
    # a headlight on flat faces makes strong highlights: keep them faint
    specular = tuple(min(0.08, c) for c in specular) if name != "Glass" else specular
    e = f" emissiveColor {v3(emissive)}" if emissive else ""
    t = f" transparency {f(transp)}" if transp else ""
    amb = 0.6 if name in ("Concrete", "Paving", "Water", "Deck", "Marking") else 0.25
    appearances[name] = f"DEF {name} Appearance {{ material Material {{ diffuseColor {v3(diffuse)} ambientIntensity {f(amb)} specularColor {v3(specular)} shininess {f(shin)}{e}{t} }} }}"

w("#VRML V2.0 utf8")
w("# HARBEX: a ship-to-shore container crane at the quay.")
w("# Modelled in the crane frame (x along the trolley travel, y across it, z up, metres); the root")
w("# Transform turns it into VRML's y-up frame: (x, y, z) -> (x, z, -y).")
w("# The simulation moves the DEF'd nodes every tick: Master, Chase (position), Trolley, Wagon1,")
w("# Wagon2 (translation), Container (translation, rotation), Cable1..Cable4 (scale, rotation).")
w()
w("WorldInfo { title \"HARBEX container crane\" }")
w("NavigationInfo { type [ \"EXAMINE\" \"ANY\" ] headlight TRUE }")
w("Background { skyColor [ 0.50 0.66 0.86, 0.70 0.80 0.92, 0.86 0.90 0.95 ] skyAngle [ 1.1, 1.5708 ]")
# The ground colour reaches up to the horizon: VRML97 leaves the part above the last ground angle
# to the sky, so one colour and no angle would show sky below the horizon in other browsers.
w("             groundColor [ 0.30 0.36 0.42, 0.30 0.36 0.42 ] groundAngle [ 1.5707 ] }")
w()
w("Transform {")
w("  rotation 1 0 0 -1.5707963")
w("  children [")
w("    # The first viewpoint is bound at load; both follow the trolley along x.")
# The top view looks down on the load from 20 m land-side of the trolley: the wagons and their
# sheaves hang straight above the load, so a view from exactly above always sees it through
# them; from here the line of sight passes outside the trolley's frame. Screen-up is the sea.
TOP_BACK = 20.0
w(f"    Transform {{ translation {f(-TOP_BACK)} 0 0 children")
w(f"      DEF Master Viewpoint {{ position 10 0 100 orientation {v4(look(( TOP_BACK, 0, -80), (0, -1, 0)))} fieldOfView 0.785398")
w("                             description \"Master: top view over the trolley (the load from above)\" }")
w("    }")
w("    DEF Chase Viewpoint { position 10 -200 30 orientation 1 0 0 1.5533430 fieldOfView 0.45")
w("                          description \"Chase: side view along the quay\" }")
w("    DirectionalLight { direction -0.3 0.4 -0.87 intensity 0.45 ambientIntensity 1 }")
w()
app("Steel", (0.78, 0.16, 0.10), (0.3, 0.3, 0.3), 0.25)
app("SteelDark", (0.45, 0.09, 0.06))
app("Machinery", (0.82, 0.82, 0.80), (0.3, 0.3, 0.3), 0.3)
app("Dark", (0.16, 0.16, 0.17))
app("Glass", (0.25, 0.42, 0.55), (0.6, 0.6, 0.6), 0.6)
app("Yellow", (0.95, 0.72, 0.08), (0.3, 0.3, 0.2), 0.3)
app("Concrete", (0.52, 0.52, 0.50), (0, 0, 0), 0.05)
app("Paving", (0.36, 0.36, 0.35), (0, 0, 0), 0.05)
app("Marking", (0.92, 0.90, 0.70), (0, 0, 0), 0.05)
app("Water", (0.12, 0.30, 0.45), (0.5, 0.5, 0.5), 0.5)
app("Hull", (0.22, 0.28, 0.40))
app("HullRed", (0.55, 0.12, 0.10))
app("Deck", (0.42, 0.44, 0.40))
app("White", (0.90, 0.90, 0.88))
app("Rail", (0.30, 0.28, 0.26))
app("Grating", (0.62, 0.62, 0.60))
app("ContainerBody", (0.10, 0.36, 0.58), (0.2, 0.2, 0.2), 0.2)
app("ContainerFrame", (0.06, 0.22, 0.38))
app("Cable", (0.12, 0.12, 0.12), (0.5, 0.5, 0.5), 0.4)
appearances["CableLine"] = "DEF CableLine Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.08 0.08 0.08 } }"

# A container truck standing in truck lane 3 (counted from the water: between the lane lines at
# x = 1.8 and 5.4) for the ship-to-truck exercise, along y with its tractor toward +y. The skeletal
# chassis lies under the load's path, which hangs at y = 0 with its 12.72 m along y; the cab stands
# beyond the container's end, so the load is lowered onto the deck and nothing else.
TRUCK_X = 3.6
# The deck's top is where the container's bottom is with 41.0 m of hoist, as the exercise's target
# marker reckons it: the anchors at 45.5 m, the container's reference 0.84 m below the paid-out
# cable, its bottom 2.38 m below the reference.
DECK = 45.5 - 0.84 - 41.0 - 2.38
def truck():
    x, I = TRUCK_X, "    "
    def wheel(wx, wy, width):
        cyl((wx, wy, 0.5), 0.5, width, "x", "Dark", I)
        cyl((wx + (width / 2 + 0.01) * (1 if wx > x else -1), wy, 0.5), 0.24, 0.02, "x", "Machinery", I)
    w("    # A container truck in lane 3: a tractor and a skeletal chassis for one 40-foot box.")
    # chassis: two main beams, a bolster with twistlocks at each end, light cross members
    under = DECK - 0.42
    for s in (-1, 1):
        box_span((x + s * 0.38, -6.45, under), (x + s * 0.52, 6.45, DECK), "Rail", I)
    for y in (-6.3, 6.3):
        box_span((x - 1.22, y - 0.15, DECK - 0.3), (x + 1.22, y + 0.15, DECK), "Rail", I)
        for s in (-1, 1):
            box_span((x + s * 1.1 - 0.1, y - 0.1, DECK - 0.12), (x + s * 1.1 + 0.1, y + 0.1, DECK + 0.005), "Yellow", I)
    for y in (-3.2, 0.0, 3.2):
        box_span((x - 0.9, y - 0.08, DECK - 0.26), (x + 0.9, y + 0.08, DECK - 0.04), "Rail", I)
    # rear: underrun bar and tail lights; two axles on hangers
    box_span((x - 1.1, -6.42, 0.45), (x + 1.1, -6.3, 0.62), "Dark", I)
    for s in (-1, 1):
        box_span((x + s * 0.45 - 0.06, -6.42, 0.62), (x + s * 0.45 + 0.06, -6.3, under), "Dark", I)
        box_span((x + s * 0.95 - 0.18, -6.47, DECK - 0.24), (x + s * 0.95 + 0.18, -6.45, DECK - 0.08), "HullRed", I)
    for y in (-5.4, -4.1):
        cyl((x, y, 0.5), 0.08, 1.8, "x", "Dark", I)
        for s in (-1, 1):
            box_span((x + s * 0.45 - 0.07, y - 0.2, 0.55), (x + s * 0.45 + 0.07, y + 0.2, under), "Dark", I)
            wheel(x + s * 0.98, y, 0.42)
    # landing legs, wound up
    for s in (-1, 1):
        box_span((x + s * 0.45 - 0.07, 2.9, 0.4), (x + s * 0.45 + 0.07, 3.04, under), "Dark", I)
        box_span((x + s * 0.45 - 0.15, 2.82, 0.34), (x + s * 0.45 + 0.15, 3.12, 0.4), "Dark", I)
    beam((x - 0.45, 2.97, 0.6), (x + 0.45, 2.97, under - 0.1), 0.08, "Dark", I)
    # the tractor: frame, fifth wheel under the chassis' front, axles, fuel tanks, cab over the engine
    for s in (-1, 1):
        box_span((x + s * 0.36, 4.3, 0.55), (x + s * 0.48, 10.15, 0.8), "Dark", I)
    box_span((x - 0.55, 5.0, 0.8), (x + 0.55, 6.2, under), "Dark", I)
    for s in (-1, 1):
        wheel(x + s * 0.93, 5.4, 0.56)
        box_span((x + s * 0.64, 4.75, 1.04), (x + s * 1.22, 6.05, 1.1), "Dark", I)
        wheel(x + s * 1.05, 9.0, 0.32)
        cyl((x + s * 0.85, 7.25, 0.72), 0.3, 1.3, "y", "Machinery", I)
    box_span((x - 0.9, 7.9, 0.8), (x + 0.9, 10.1, 1.15), "Dark", I)
    box_span((x - 1.25, 8.0, 1.15), (x + 1.25, 10.25, 3.85), "White", I)
    box_span((x - 1.27, 7.95, 3.85), (x + 1.27, 10.3, 3.95), "Dark", I)
    box_span((x - 1.12, 10.25, 2.5), (x + 1.12, 10.28, 3.55), "Glass", I)
    for s in (-1, 1):
        box_span((x + s * 1.25, 9.0, 2.5), (x + s * 1.27, 10.1, 3.5), "Glass", I)
    box_span((x - 1.25, 10.15, 0.45), (x + 1.25, 10.42, 0.85), "Dark", I)

# ---- quay, water, ship, yard
# Drawn after the crane: where the crane stands in front of the ground, the ground fails the depth
# test before it is shaded, which is most of the cost of a frame on a software renderer.
def ground():
    # Nearer the sky first: the ship and the stacks, then the rails and lane lines, the paving, the
    # quay and last the water, which lies only where the quay does not (it used to lie under it).
    w("    # Quay (edge at x = 22), crane rails, water and a moored ship on the sea side (+x).")
    merge()
    # ship: hull along y, deck at z = 9
    box((47, 96, 20), (26, 14, 22), "White", "    ")
    box((47, 96, 31.5), (28, 10, 1.2), "White", "    ")
    box((47, 91.2, 26), (24, 0.3, 2.0), "Glass", "    ")
    box((52, 98, 36), (3, 3, 8), "HullRed", "    ")
    colours = [(0.70, 0.20, 0.12), (0.15, 0.38, 0.62), (0.20, 0.50, 0.30), (0.85, 0.55, 0.15),
               (0.55, 0.56, 0.58), (0.50, 0.18, 0.45), (0.90, 0.88, 0.84), (0.12, 0.30, 0.28)]
    for i, c in enumerate(colours):
        app(f"Box{i}", c, (0.1, 0.1, 0.1), 0.1)
    k = 0
    # bays of 40-foot containers on the ship, leaving the hatch at y -34..20 open for the crane
    for y0 in (-86, -72, -58, -44, 24, 38, 52, 66):
        for col in range(4):
            x0 = 34.5 + col * 6.3
            for tier in range(2 if (col + y0 // 14) % 3 else 3):
                box((x0, y0 + 6.38, 9.2 + 1.3 + tier * 2.6), (6.1, 12.6, 2.55), f"Box{k % 8}", "    ")
                k += 3
    box((47, 0, 9.1), (31, 228, 0.2), "Deck", "    ")
    box((47, 0, 3.25), (32, 230, 11.5), "Hull", "    ")
    box((47, 0, -1.9), (32.2, 230.2, 1.4), "HullRed", "    ")
    # container stacks in the yard behind the crane
    for y0 in (-70, -50, -30, 30, 50, 70):
        for col in range(3):
            x0 = -42 - col * 7
            for tier in range(1 + (col + y0 // 20) % 3):
                box((x0, y0, 1.3 + tier * 2.6), (6.2, 12.7, 2.55), f"Box{k % 8}", "    ")
                k += 5
    truck()
    for x in (-15, 15):
        box((x, 0, 0.08), (0.35, 400, 0.16), "Rail", "    ")
    # truck lanes between the legs: darker paving with lane lines along y, which also give the top view
    # straight lines to read the load's skew against
    for i in range(8):
        box((-12.6 + 3.6 * i, 0, 0.015), (0.2, 400, 0.01), "Marking", "    ")
    box((0, 0, 0.005), (29.4, 400, 0.01), "Paving", "    ")
    box((21.8, 0, -1.6), (0.5, 400, 0.9), "Dark", "    ")
    box((-60, 0, -2), (164, 400, 4), "Concrete", "    ")
    # water 1400 m square round the quay: off its sea edge, and off its two ends
    box_span((22, -700, -3.5), (1000, 700, -2.5), "Water", "    ")
    for s in (-1, 1):
        box_span((-400, s * 200, -3.5), (22, s * 700, -2.5), "Water", "    ")
    flush("    ")
    w()

# ---- crane structure (fixed)
w("    # The crane: four legs on bogies, sill beams, portal beams, the boom girders along x with the")
w("    # backreach, the A-frame with its stays, the machinery house.")
w("    Group { children [")
merge()
legs = [(x, y) for x in (15, -15) for y in (-9, 9)]
for x, y in legs:
    box_span((x - 0.8, y - 0.8, 1.4), (x + 0.8, y + 0.8, 42.0), "Steel")
    box_span((x - 0.9, y - 3.2, 0.35), (x + 0.9, y + 3.2, 1.4), "Yellow")  # bogie frame
    for dy in (-2.4, -0.8, 0.8, 2.4):
        cyl((x, y + dy, 0.4), 0.38, 0.5, "x", "Dark")
# sill beams along x at each side, portal beams along y at each leg pair
for y in (-9, 9):
    box_span((-14.2, y - 0.6, 11.0), (14.2, y + 0.6, 12.8), "Steel")
    box_span((-14.2, y - 0.6, 39.6), (14.2, y + 0.6, 41.6), "Steel")
    # knee braces under the upper tie
    for x in (15, -15):
        s = -1 if x > 0 else 1
        beam((x + s * 0.6, y, 33.0), (x + s * 7.0, y, 39.8), 0.7, "Steel")
    # diagonal between sill and upper tie
    beam((-14.2, y, 12.8), (14.2, y, 39.6), 0.6, "SteelDark")
for x in (15, -15):
    box_span((x - 0.9, -9.8, 42.0), (x + 0.9, 9.8, 44.0), "Steel")
# boom girders with the trolley rails, set wider apart than the 40-foot box is long, so that from
# the top view the load and its skew show between them
G = 8.0
for y in (-G, G):
    box_span((-80, y - 0.5, 44.0), (70, y + 0.5, 46.8), "Steel")
    box_span((-80, y - 0.15, 46.8), (70, y + 0.15, 47.0), "Rail")
# ties between the girders at the ends only: the load passes between them
box_span((68.5, -G, 44.2), (70, G, 46.6), "Steel")
box_span((-80, -G, 44.2), (-78.5, G, 46.6), "Steel")
# boom hinge above the sea-side legs
for y in (-G, G):
    cyl((16.5, y, 45.4), 0.9, 1.4, "y", "SteelDark")
# A-frame, outboard of the girders
# apex above the sea-side legs, so that the top view over the trolley stays open
apex = 70.0
ax_ = 15.5
AF = 9.2
for y in (-AF, AF):
    beam((15, y, 44.0), (ax_, y, apex), 1.2, "Steel")
    beam((-15, y, 44.0), (ax_, y, apex), 1.2, "Steel")
    box_span((ax_ - 1.0, y - 0.8, apex - 0.6), (ax_ + 1.0, y + 0.8, apex + 1.0), "SteelDark")
box_span((ax_ - 0.35, -AF, apex + 0.1), (ax_ + 0.35, AF, apex + 0.8), "Steel")
# stays: two forestays to the boom, one backstay to the backreach, on each side, to lugs on the
# girders' outer faces
for y, ys in ((-AF, -(G + 0.75)), (AF, G + 0.75)):
    beam((ax_, y, apex), (42, ys, 46.6), 0.35, "Dark", round_=True)
    beam((ax_, y, apex), (68, ys, 46.6), 0.35, "Dark", round_=True)
    beam((ax_, y, apex), (-66, ys, 46.6), 0.35, "Dark", round_=True)
    for x in (42, 68, -66):
        box_span((x - 0.6, ys - 0.25, 44.5), (x + 0.6, ys + 0.25, 47.0), "SteelDark")
# machinery house on the backreach, behind the trolley's travel
box_span((-80, -9.0, 47.0), (-67.5, 9.0, 54.0), "Machinery")
box_span((-80.2, -9.2, 54.0), (-67.3, 9.2, 54.4), "Dark")
box_span((-67.4, -3, 49.5), (-67.3, 3, 51.5), "Glass")
# walkways of open grating outside the girders, with a handrail
for s in (-1, 1):
    y = s * (G + 0.95)
    box_span((-78, y - 0.45, 44.0), (68, y + 0.45, 44.08), "Grating")
    box_span((-78, y + s * 0.42 - 0.03, 45.05), (68, y + s * 0.42 + 0.03, 45.11), "Grating")
    for x in range(-76, 68, 6):
        box_span((x - 0.03, y + s * 0.42 - 0.03, 44.08), (x + 0.03, y + s * 0.42 + 0.03, 45.05), "Grating")
flush("      ")
w("    ] }")
w()

# ---- moving parts
w("    # The trolley on the boom; its translation is (trolleyPos, 0, 0).")
# The initial pose of the simulation, so that the world looks right before the first tick.
TROLLEY = 10.0
LOAD = (10.0, 2.0, 19.16350625); CG = (0, 0, 0.5); SKEW = 0.0872664626
ORIGIN = tuple(a + b for a, b in zip(LOAD, CG))
def load_point(ax, ay):
    c, s_ = math.cos(SKEW), math.sin(SKEW)
    return (ORIGIN[0] + c * ax - s_ * ay, ORIGIN[1] + s_ * ax + c * ay, ORIGIN[2] + 0.72)
def cable_pose(upper, lower):
    d = [u - l for u, l in zip(upper, lower)]
    h = math.hypot(d[0], d[1]); a = math.atan2(h, d[2]); l = math.sqrt(sum(x * x for x in d))
    return l - 0.75, (-d[1], d[0], 0, a)
w(f"    DEF Trolley Transform {{ translation {f(TROLLEY)} 0 0")
w("      children [")
# Two viewpoints that ride on the trolley: one just under its frame looking down at the spreader,
# one beside the load at its working height, close enough to see it swing and skew.
w(f"        Viewpoint {{ position 0 0 44.6 orientation {v4(look((0, 0, -1), (0, -1, 0)))} fieldOfView 0.8")
w("                     description \"Spreader: from the trolley down the cables\" }")
w(f"        Viewpoint {{ position -6 -24 29 orientation {v4(look((6, 26, -9.5), (26, -6, 0)))} fieldOfView 0.75")
w("                     description \"Load: beside the load, riding with the trolley\" }")
merge()
# an open frame on the girders: end carriages on the rails, two cross beams ahead of and behind
# the load, and a light hanger rail for each wagon
for y in (-G, G):
    box_span((-4.0, y - 0.45, 47.6), (4.0, y + 0.45, 48.5), "Machinery")
    for x in (-3.1, 3.1):
        cyl((x, y, 47.45), 0.45, 0.35, "y", "Dark")
for x in (-3.7, 3.7):
    box_span((x - 0.45, -G - 0.45, 48.1), (x + 0.45, G + 0.45, 49.0), "Machinery")
# wagon rails hanging from the cross beams
for y in (-2.79, 2.79):
    box_span((-3.7, y - 0.09, 47.2), (3.7, y + 0.09, 47.7), "Dark")
    for x in (-3.7, 3.7):
        box_span((x - 0.09, y - 0.09, 47.7), (x + 0.09, y + 0.09, 48.1), "Dark")
# operator's cab hanging at the sea side of the trolley
box_span((4.15, -4.4, 47.6), (4.55, -4.0, 48.1), "Dark")
box_span((2.9, -4.6, 42.4), (5.6, -2.1, 44.9), "Machinery")
box_span((5.6, -4.5, 42.9), (5.65, -2.2, 44.6), "Glass")
box_span((3.0, -4.5, 42.35), (5.5, -2.2, 42.4), "Glass")
box_span((4.1, -4.3, 44.9), (4.6, -3.8, 47.6), "Dark")
flush("        ")

LOWER = {"Cable1": (-0.4, -2.675), "Cable2": (0.4, -2.775), "Cable3": (0.4, 2.775), "Cable4": (-0.4, 2.675)}
def wagon(name, side, cables):
    y = side * 2.79
    w(f"        # Wagon {name[-1]}: offset from the trolley (wagon 1 ahead, wagon 2 behind along x).")
    w(f"        DEF {name} Transform {{")
    w("          children [")
    # an open frame round the sheaves, so that the load shows through it from above
    merge()
    for s in (-1, 1):
        box_span((-1.15, y + s * 0.42 - 0.07, 46.0), (1.15, y + s * 0.42 + 0.07, 47.15), "Yellow", "            ")
        box_span((s * 1.15 - 0.07, y - 0.35, 46.6), (s * 1.15 + 0.07, y + 0.35, 47.15), "Yellow", "            ")
    box_span((-0.07, y - 0.35, 46.9), (0.07, y + 0.35, 47.15), "Yellow", "            ")
    flush("            ")
    for x in (-0.8, 0.8):
        cyl((x, y, 47.3), 0.18, 0.5, "y", "Dark", "            ")
    for cname, (ax, ay) in cables:
        cyl((ax, ay, 45.85), 0.35, 0.22, "y", "Dark", "            ")
        w(f"            # Upper anchor of {cname}; the cable hangs along local -z, 1 m before scaling.")
        w(f"            Transform {{ translation {v3((ax, ay, 45.5))} children")
        sc, rot = cable_pose((TROLLEY + ax, ay, 45.5), load_point(*LOWER[cname]))
        w(f"              DEF {cname} Transform {{ scale {f(sc)} {f(sc)} {f(sc)} rotation {' '.join('%.6f' % r for r in rot)} children [")
        w("                Transform { translation 0 0 -0.5 rotation 1 0 0 1.5707963 children")
        w(f"                  Shape {{ appearance {use('Cable')} geometry Cylinder {{ radius 0.0016 height 1 top FALSE bottom FALSE }} }} }}")
        w(f"                Shape {{ appearance {use('CableLine')} geometry IndexedLineSet {{")
        w("                  coord Coordinate { point [ 0 0 0, 0 0 -1 ] } coordIndex [ 0 1 -1 ] } }")
        w("              ] }")
        w("            }")
    w("          ]")
    w("        }")

wagon("Wagon1", -1, [("Cable1", (-0.65, -2.69)), ("Cable2", (0.65, -2.89))])
wagon("Wagon2", 1, [("Cable3", (0.65, 2.89)), ("Cable4", (-0.65, 2.69))])
w("      ]")
w("    }")
w()
w("    # Spreader and a 40-foot container. The origin is the load's centre of gravity (translation =")
w("    # loadPos + cgOffset, rotation = the load's orientation); the cables' lower ends are on the")
w("    # spreader's top at (+-0.4, +-2.675 / +-2.775, 0.72), with 0.75 m sheave blocks above them.")
w(f"    DEF Container Transform {{ translation {v3(ORIGIN)} rotation 0 0 1 {'%.7f' % SKEW}")
w("      children [")
I = "        "
# spreader: main beam, telescopic arms, end beams, twistlock housings
box_span((-0.65, -3.3, 0.22), (0.65, 3.3, 0.72), "Yellow", I)
box_span((-0.35, -6.05, 0.27), (0.35, 6.05, 0.62), "Yellow", I)
for y in (-6.05, 6.05):
    box_span((-1.22, y - 0.28, 0.22), (1.22, y + 0.28, 0.62), "Yellow", I)
for (ax, ay) in ((-0.4, -2.675), (0.4, -2.775), (0.4, 2.775), (-0.4, 2.675)):
    box_span((ax - 0.14, ay - 0.28, 0.72), (ax + 0.14, ay + 0.28, 1.47), "Yellow", I)
    cyl((ax, ay, 1.2), 0.3, 0.12, "y", "Dark", I)
# container below the spreader: box with darker corner posts and rails
top, h = 0.22, 2.6
box_span((-1.2, -6.36, top - h), (1.2, 6.36, top), "ContainerBody", I)
for x in (-1.17, 1.17):
    for y in (-6.33, 6.33):
        box_span((x - 0.06, y - 0.06, top - h - 0.01), (x + 0.06, y + 0.06, top + 0.005), "ContainerFrame", I)
    for z in (top - 0.08, top - h + 0.08):
        box_span((x - 0.06, -6.33, z - 0.08), (x + 0.06, 6.33, z + 0.08), "ContainerFrame", I)
# corrugation of the long walls
for i in range(1, 20):
    y = -6.36 + i * 12.72 / 20
    for x in (-1.21, 1.21):
        box_span((x - 0.02, y - 0.1, top - h + 0.16), (x + 0.02, y + 0.1, top - 0.16), "ContainerFrame", I)
w("      ]")
w("    }")
w()
# A fixed side view for the exercises, after the others (the first is bound at load): from far
# off the quay's -y end, raised, looking along y across the travel; it frames the load's way from
# over the ship (x = 45) to the truck lanes and the backreach (x = -25), with the truck and the
# ground. High enough to see into the ship's hatch over the stacks at the ship's -y end, and a
# little land side of the middle of the travel, so that the line of sight to the load over the
# hatch crosses the quay before those stacks. From either end the legs at y = -9 or 9 hide the
# load for a moment as it passes x = 15.
EX_EYE, EX_AT = (4, -215, 66), (11, 0, 21)
ex_ahead = [a - e for a, e in zip(EX_AT, EX_EYE)]
ex_right = (ex_ahead[1], -ex_ahead[0], 0)  # level, so the horizon stays level
w("    # The last viewpoint, fixed: the exercises' side view across the travel.")
w(f"    Viewpoint {{ position {v3(EX_EYE)} orientation {v4(look(ex_ahead, ex_right))} fieldOfView 0.34")
w("                description \"Exercise: from the ship to the lanes\" }")
ground()
w("  ]")
w("}")
sys.stdout.write("\n".join(out) + "\n")
