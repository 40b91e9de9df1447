#!/usr/bin/env python3
"""Writes the look of the game scene "1" beside this script: the visible geometry of the world,
house 1, the garage, the shop, the neighbours' house, the player, the car, the direction arrow,
the checkpoint beacons and the levels' props, as files that the scenes include.

Every solid box collider of the static world gets a box of exactly its place and size, read from
content/scenes/1.json, so what a player sees is what they bump into; the rest (roofs, windows,
street, furniture details, bodies) sits on or inside those boxes, or out of reach. Run it again
after moving a wall:

  python3 content/scenes/look/make_look.py

The palette is small per place and the shapes are flat-shaded primitives.
"""
import json, math, os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(CONTENT, "resources")

# ---- palette: one material per surface of a place (content/resources/Materials/NAME.json) ----
MATERIALS = {
    "Grass": "#78a85c", "Asphalt": "#55585e", "Pavement": "#bdb6a8", "RoadLine": "#efe6c6",
    "House1Wall": "#f0e2c4", "House1Floor": "#b98552", "House1Roof": "#b5533c", "House1Trim": "#fbf7ee",
    "GarageWall": "#a3aeb6", "GarageFloor": "#8f8f8a", "GarageDoor": "#d5d8dc",
    "ShopWall": "#a9d9c2", "ShopFloor": "#d9d2c0", "ShopRoof": "#3f6e8c", "ShopWood": "#8a5a3a",
    "NeighbourWall": "#cdbde0", "NeighbourFloor": "#a77b5a", "NeighbourRoof": "#6b4e7a",
    "Wood": "#9c6438", "Fabric": "#4f7fc0", "Glass": [0.62, 0.82, 0.95, 0.55],
}

# ---- helpers ----


def mesh(name, pos, size, material=None, color=None, mesh_type="Box", rot=None, shadows=True, children=None,
         center=None, extra=None, active=None):
    mr = {"type": "MeshRenderer"}
    if mesh_type != "Box":
        mr["mesh"] = mesh_type
    if center:
        mr["center"] = r(center)
    mr["size"] = r(size)
    if material:
        mr["material"] = material
    if color:
        mr["color"] = color
    if not shadows:
        mr["castShadows"] = False
    o = {"name": name, "position": r(pos)}
    if rot:
        o["rotation"] = r(rot)
    if active is not None:
        o["active"] = active
    o["components"] = [mr] + (extra or [])
    if children:
        o["children"] = children
    return o


def group(name, children, pos=None, rot=None, comps=None, scale=None):
    o = {"name": name}
    if pos:
        o["position"] = r(pos)
    if rot:
        o["rotation"] = r(rot)
    if scale:
        o["scale"] = r(scale)
    if comps:
        o["components"] = comps
    o["children"] = children
    return o


def r(v):
    return [round(x, 4) for x in v]


def write(name, objects, comment):
    path = os.path.join(HERE, name)
    with open(path, "w") as f:
        json.dump({"comment": comment, "objects": objects}, f, indent=1)
        f.write("\n")


# ---- what the colliders say ----

def colliders():
    """Every solid box collider of 1.json: path -> (world centre, size), for unrotated objects."""
    scene = json.load(open(os.path.join(CONTENT, "scenes", "1.json")))
    out = {}

    def walk(o, path, at):
        p = path + "/" + o.get("name", "?") if path else o.get("name", "?")
        lp = o.get("position", [0, 0, 0])
        wp = [at[i] + lp[i] for i in range(3)]
        for c in o.get("components", []):
            if c.get("type") == "BoxCollider" and not c.get("isTrigger"):
                ctr = c.get("center", [0, 0, 0])
                out[p] = ([wp[i] + ctr[i] for i in range(3)], c.get("size", [1, 1, 1]), o.get("rotation"))
        for ch in o.get("children", []):
            if "include" not in ch:
                walk(ch, p, wp)

    for o in scene["objects"]:
        walk(o, "", [0, 0, 0])
    return out


COLLIDERS = colliders()


def solid(path, name, material=None, color=None, shadows=True):
    """A box exactly where the collider at `path` is (a floor casts no shadow: nothing lies under it)."""
    centre, size, rot = COLLIDERS[path]
    if centre[1] + size[1] / 2 <= 0.01:
        shadows = False
    assert not rot, path + " is turned; give it a look of its own"
    return mesh(name, centre, size, material, color, shadows=shadows)


def walls(prefix, names, material):
    return [solid(prefix + "/" + n, n, material) for n in names]


# ---- pieces ----

def window(name, pos, width, height, facing_x, thickness=0.2):
    """A window on a wall: a glass pane through the wall and a frame proud of both faces."""
    d = thickness + 0.04
    if facing_x:
        glass = [d, height, width]
        bar_h, bar_v = [d + 0.02, 0.08, width + 0.16], [d + 0.02, height + 0.16, 0.08]
        sides = [[0, 0, width / 2 + 0.04], [0, 0, -width / 2 - 0.04]]
    else:
        glass = [width, height, d]
        bar_h, bar_v = [width + 0.16, 0.08, d + 0.02], [0.08, height + 0.16, d + 0.02]
        sides = [[width / 2 + 0.04, 0, 0], [-width / 2 - 0.04, 0, 0]]
    return group(name, [
        mesh("Glass", [0, 0, 0], glass, "Glass", shadows=False),
        mesh("Sill", [0, -height / 2 - 0.04, 0], bar_h, "House1Trim"),
        mesh("Head", [0, height / 2 + 0.04, 0], bar_h, "House1Trim"),
        mesh("Cross", [0, 0, 0], bar_h, "House1Trim"),
        mesh("Left", sides[0], bar_v, "House1Trim"),
        mesh("Right", sides[1], bar_v, "House1Trim"),
    ], pos=pos)


def gable_roof(name, x0, x1, z0, z1, top, material, rise=1.4, overhang=0.35):
    """A pitched roof over x0..x1, z0..z1, ridge along x, eaves at `top`; gable ends in steps."""
    half = (z1 - z0) / 2 + overhang
    slope = math.degrees(math.atan2(rise, half))
    length = math.hypot(half, rise)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    width = x1 - x0 + 2 * overhang
    parts = [
        mesh("South", [cx, top + rise / 2, cz - half / 2], [width, 0.14, length], material, rot=[-slope, 0, 0],
             shadows=False),
        mesh("North", [cx, top + rise / 2, cz + half / 2], [width, 0.14, length], material, rot=[slope, 0, 0],
             shadows=False),
    ]
    steps = 4
    for i in range(steps):
        h = rise / steps
        w = (z1 - z0) * (1 - (i + 0.5) / steps)
        for side, x in (("West", x0), ("East", x1)):
            parts.append(mesh(f"Gable{side}{i}", [x, top + h * (i + 0.5), cz], [0.2, h, w], "House1Trim",
                              shadows=False))
    return group(name, parts)


def flat_roof(name, x0, x1, z0, z1, top, material, overhang=0.3):
    return mesh(name, [(x0 + x1) / 2, top + 0.1, (z0 + z1) / 2], [x1 - x0 + 2 * overhang, 0.2, z1 - z0 + 2 * overhang],
                material, shadows=False)


def person(shirt, trousers, skin="#f1c9a0", hair="#4a3020", shoes="#2a2a2a", height=1.0, pose=True):
    """A body facing +z: legs, torso, arms from the shoulders, a head; 1.85 m tall at height 1."""
    s = height

    def limb(name, x, y, length, width, color):
        # The limb's origin is its joint, so turning the object swings it.
        return group(name, [mesh("Mesh", [0, -length / 2, 0], [width, length, width], color=color)], pos=[x * s, y * s, 0])

    parts = [
        limb("LegL", -0.13, 0.85, 0.8, 0.2, trousers),
        limb("LegR", 0.13, 0.85, 0.8, 0.2, trousers),
        mesh("Torso", [0, 1.17 * s, 0], [0.52 * s, 0.66 * s, 0.3 * s], color=shirt),
        limb("ArmL", -0.34, 1.45, 0.62, 0.14, shirt),
        limb("ArmR", 0.34, 1.45, 0.62, 0.14, shirt),
        mesh("Neck", [0, 1.53 * s, 0], [0.12 * s, 0.1 * s, 0.12 * s], color=skin),
        mesh("Head", [0, 1.68 * s, 0], [0.32 * s, 0.34 * s, 0.32 * s], color=skin, mesh_type="Sphere"),
        mesh("Hair", [0, 1.78 * s, -0.03 * s], [0.34 * s, 0.16 * s, 0.34 * s], color=hair, mesh_type="Sphere"),
        mesh("EyeL", [-0.07 * s, 1.7 * s, 0.155 * s], [0.04 * s, 0.05 * s, 0.02 * s], color="#20242a", shadows=False),
        mesh("EyeR", [0.07 * s, 1.7 * s, 0.155 * s], [0.04 * s, 0.05 * s, 0.02 * s], color="#20242a", shadows=False),
        mesh("ShoeL", [-0.13 * s, 0.05 * s, 0.04 * s], [0.2 * s, 0.1 * s, 0.3 * s], color=shoes),
        mesh("ShoeR", [0.13 * s, 0.05 * s, 0.04 * s], [0.2 * s, 0.1 * s, 0.3 * s], color=shoes),
    ]
    # The shoes stay on the ground; the arms' hands ride on the arms.
    for p in parts:
        if p["name"] in ("ArmL", "ArmR"):
            p["children"].append(mesh("Hand", [0, -0.66 * s, 0], [0.13 * s, 0.13 * s, 0.13 * s], color=skin,
                                      mesh_type="Sphere"))
    comps = [{"type": "BodyPose"}] if pose else None
    return group("Look", parts, comps=comps)


def beacon():
    """The current checkpoint's beacon: a ring on the floor and a light column the arrow points at."""
    return [group("Beacon", [
        mesh("Ring", [0, 0.03, 0], [1.1, 0.04, 1.1], color=[1.0, 0.82, 0.25, 0.75], mesh_type="Cylinder", shadows=False),
        mesh("Column", [0, 1.2, 0], [0.5, 2.4, 0.5], color=[1.0, 0.88, 0.35, 0.22], mesh_type="Cylinder", shadows=False),
    ])]


# ---- the files ----

def world():
    """Under World: ground, streets, trees, the shop and the neighbours' house (static parts)."""
    # The ground's look sits 2 cm under its collider's top, so floors and roads laid on it at 0 win.
    centre, size, _ = COLLIDERS["World/Ground"]
    out = [mesh("Ground", [centre[0], centre[1] - 0.02, centre[2]], size, "Grass", shadows=False)]
    # Streets: the main street past the houses (the car waits on it), a road north to the shop's
    # car park, and the neighbours' drive.
    street = [
        mesh("Main", [10, 0.005, -12], [110, 0.01, 7], "Asphalt", shadows=False),
        mesh("ToShop", [30, 0.006, 4], [6, 0.01, 25], "Asphalt", shadows=False),
        mesh("CarPark", [35, 0.007, 18], [8, 0.01, 8], "Asphalt", shadows=False),
        mesh("PavementNorth", [10, 0.02, -8.1], [110, 0.04, 1.2], "Pavement", shadows=False),
        mesh("PavementSouth", [10, 0.02, -15.9], [110, 0.04, 1.2], "Pavement", shadows=False),
        mesh("Drive", [-22, 0.008, -7], [3, 0.01, 3], "Pavement", shadows=False),
        mesh("Path", [0, 0.009, -6.5], [2, 0.01, 3], "Pavement", shadows=False),
    ]
    for i in range(22):
        street.append(mesh(f"Line{i}", [-44 + i * 5, 0.012, -12], [2.2, 0.01, 0.15], "RoadLine", shadows=False))
    for i, (x, z) in enumerate([(33.2, 15.2), (36.8, 15.2), (33.2, 20.8)]):
        street.append(mesh(f"Bay{i}", [x, 0.014, z], [0.12, 0.01, 2.4], "RoadLine", shadows=False))
    out.append(group("Street", street))

    trees = []
    for i, (x, z) in enumerate([(-10, 12), (-4, 14), (6, 13), (16, 10), (24, 26), (-32, 10), (-34, -2), (56, 24),
                                (58, 10), (20, -22), (-10, -22), (2, -24), (-30, -22), (44, -22)]):
        h = 3.0 + (i % 3) * 0.6
        trees.append(group(f"Tree{i}", [
            mesh("Trunk", [0, h * 0.3, 0], [0.35, h * 0.6, 0.35], color="#7a5236", mesh_type="Cylinder"),
            mesh("Crown", [0, h * 0.72, 0], [2.2, 2.0, 2.2], color="#4f8f46" if i % 2 else "#5d9a4c", mesh_type="Sphere"),
        ], pos=[x, 0, z]))
    out.append(group("Trees", trees))

    # The shop: mint walls, a blue flat roof with a sign, a floor, the counter with the till.
    s = "World/Shop"
    shop = walls(s, ["WallNorth", "WallSouth", "WallEast", "WallWestLeft", "WallWestRight"], "ShopWall")
    shop += [
        mesh("Floor", [45, 0.01, 18], [9.8, 0.02, 7.8], "ShopFloor", shadows=False),
        flat_roof("Roof", 40, 50, 14, 22, 3.0, "ShopRoof"),
        solid(s + "/Counter", "Counter", "ShopWood"),
        mesh("CounterTop", [47, 1.02, 18], [1.1, 0.04, 3.1], color="#e8e2d4"),
        mesh("Till", [47, 1.16, 19.1], [0.5, 0.25, 0.4], color="#30343a"),
        mesh("Awning", [39.6, 2.75, 18], [0.8, 0.1, 2.4], color="#e05a4a", rot=[0, 0, -20], shadows=False),
        mesh("SignBoard", [39.85, 3.55, 18], [0.1, 0.7, 3.2], color="#fbf7ee"),
        {"name": "Sign", "position": [39.78, 3.55, 18], "rotation": [0, 90, 0],
         "components": [{"type": "TextMesh", "text": "SHOP", "color": "#3f6e8c"}], "scale": [2.2, 2.2, 2.2]},
        # Shelves drawn on the east wall (flat: the aisle stays as free as the colliders say).
        mesh("ShelfBack", [49.88, 1.2, 18], [0.04, 1.8, 5], color="#e8e2d4"),
    ]
    for i in range(3):
        shop.append(mesh(f"Shelf{i}", [49.86, 0.6 + i * 0.6, 18], [0.06, 0.05, 5], "ShopWood"))
        for j in range(6):
            shop.append(mesh(f"Goods{i}{j}", [49.85, 0.72 + i * 0.6, 15.9 + j * 0.8], [0.05, 0.2, 0.5],
                             color=["#e05a4a", "#f0c040", "#5a9ae0", "#60b060"][(i + j) % 4], shadows=False))
    for i, z in enumerate([15.5, 20.5]):
        shop.append(window(f"Window{i}", [40, 1.6, z], 1.6, 1.0, True))
    out.append(group("Shop", shop))

    # The neighbours' house: lavender walls, a plum roof, a painted door on the porch side.
    n = "World/NeighbourHouse"
    nb = walls(n, ["WallNorth", "WallSouth", "WallEast", "WallWest"], "NeighbourWall")
    nb += [
        mesh("Floor", [-22, 0.01, 0], [9.8, 0.02, 9.8], "NeighbourFloor", shadows=False),
        gable_roof("Roof", -27, -17, -5, 5, 3.0, "NeighbourRoof"),
        solid(n + "/Table", "Table", "Wood"),
        mesh("Tablecloth", [-22, 0.81, 2], [1.7, 0.02, 1.1], color="#f4f0f8"),
        mesh("DoorLeaf", [-22, 1.05, -5.115], [1.2, 2.1, 0.03], color="#6b4e7a"),
        mesh("DoorKnob", [-21.6, 1.0, -5.14], [0.07, 0.07, 0.03], color="#e8c060", mesh_type="Sphere", shadows=False),
        window("WindowEast", [-17, 1.6, 0], 1.6, 1.0, True),
        window("WindowWest", [-27, 1.6, 0], 1.6, 1.0, True),
        window("WindowNorth", [-22, 1.6, 5], 2.0, 1.0, False),
    ]
    out.append(group("NeighbourLook", nb))
    return out


def house1():
    """Under Houses/House1: the player's house and the garage (without their moving doors)."""
    h = "Houses/House1"
    out = walls(h, ["WallNorth", "WallEast", "WallWest", "WallSouthLeft", "WallSouthRight"], "House1Wall")
    out.append(solid(h + "/Floor", "Floor", "House1Floor"))
    out.append(mesh("Lintel", [0, 2.55, -5], [2.0, 0.9, 0.2], "House1Wall"))  # over the front door, out of reach
    out.append(mesh("Doorstep", [0, 0.02, -5.5], [2.2, 0.04, 0.8], "Pavement", shadows=False))
    out.append(mesh("Rug", [0, 0.012, 0.4], [3.2, 0.02, 2.2], color="#c8a03c", shadows=False))
    out.append(gable_roof("Roof", -5, 5, -5, 5, 3.0, "House1Roof"))
    out += [
        window("WindowNorth", [0, 1.6, 5], 1.6, 1.1, False),
        window("WindowNorthWest", [-3.2, 1.6, 5], 1.0, 0.9, False),
        window("WindowEast", [5, 1.6, -1.5], 1.4, 1.0, True),
        window("WindowWest", [-5, 1.6, 1.5], 1.4, 1.0, True),
        window("WindowSouthLeft", [-3, 1.6, -5], 1.4, 1.0, False),
        window("WindowSouthRight", [3, 1.6, -5], 1.4, 1.0, False),
    ]
    # Furniture: each piece is its collider's box and what lies on it.
    f = h + "/Furniture"
    bed = solid(f + "/Bed", "Bed", "Wood")
    sink = solid(f + "/Sink", "Sink", color="#e9eff3")
    table = solid(f + "/Table", "Table", "Wood")
    toybox = solid(f + "/ToyBox", "ToyBox", color="#e0a030")
    sofa = solid(f + "/Sofa", "Sofa", color="#c05656")
    out += [bed, sink, table, toybox, sofa,
            mesh("Mattress", [-3.6, 0.64, 3.6], [1.9, 0.08, 2.3], color="#f4f4f2"),
            mesh("Blanket", [-3.6, 0.69, 3.3], [1.92, 0.04, 1.6], "Fabric"),
            mesh("Pillow", [-3.6, 0.72, 4.45], [1.2, 0.1, 0.4], color="#fbfbfb"),
            mesh("Basin", [4.4, 1.01, 4.25], [0.6, 0.03, 0.45], color="#a9c4d4"),
            mesh("Tap", [4.4, 1.12, 4.6], [0.06, 0.2, 0.06], color="#c0c6cc", mesh_type="Cylinder"),
            mesh("Mirror", [4.4, 1.75, 4.88], [0.8, 0.7, 0.02], color="#cfe6f2"),
            mesh("TowelRack", [4.88, 1.25, 3.2], [0.03, 0.03, 0.6], color="#c0c6cc"),
            mesh("TableTop", [3, 0.81, -2.6], [1.7, 0.04, 1.1], color="#c58a55"),
            mesh("Plate", [2.6, 0.84, -2.5], [0.3, 0.02, 0.3], color="#fbfbfb", mesh_type="Cylinder"),
            mesh("Cup", [3.4, 0.88, -2.7], [0.12, 0.14, 0.12], color="#e05a4a", mesh_type="Cylinder"),
            mesh("ToyBoxLid", [-4.3, 0.61, -0.5], [0.84, 0.04, 1.24], color="#c5861c"),
            mesh("SofaBack", [-3, 0.95, -4.15], [2.4, 0.3, 0.2], color="#a84848"),
            mesh("CushionL", [-3.55, 0.84, -3.75], [1.1, 0.08, 0.7], color="#d46a6a"),
            mesh("CushionR", [-2.45, 0.84, -3.75], [1.1, 0.08, 0.7], color="#d46a6a"),
            mesh("Picture", [-4.88, 1.7, -2.0], [0.02, 0.6, 0.9], color="#5a9ae0")]
    # The garage: grey walls, concrete floor, a flat roof; its lifting door is the Door's own look.
    g = h + "/Garage"
    gar = walls(g, ["WallNorth", "WallEast", "WallWest", "WallSouthLeft", "WallSouthRight"], "GarageWall")
    gar += [solid(g + "/Floor", "Floor", "GarageFloor"),
            mesh("Header", [10, 3.15, -3], [6.0, 0.3, 0.2], "GarageWall"),
            flat_roof("Roof", 7, 13, -3, 5, 3.3, "ShopRoof"),
            mesh("Stripe", [10, 0.011, 1.5], [2.4, 0.01, 4.4], color="#b8b8b0", shadows=False),
            mesh("Shelf", [12.85, 1.4, 3.0], [0.06, 0.05, 2.0], "Wood")]
    out.append(group("GarageLook", gar))
    return out


def front_door():
    """Under FrontDoor/Hinge/Leaf (the leaf's own space): the door leaf as its collider, a knob."""
    _, size, _ = COLLIDERS["Houses/House1/FrontDoor/Hinge/Leaf"]
    return [mesh("LeafLook", [0, 0, 0], size, color="#7a4a2a"),
            mesh("Panel", [0, 0.35, 0], [size[0] * 0.7, 0.6, size[2] + 0.02], color="#8e5a34"),
            mesh("Knob", [0.72, -0.05, 0], [0.08, 0.08, size[2] + 0.1], color="#e8c060", mesh_type="Sphere",
                 shadows=False)]


def garage_door():
    _, size, _ = COLLIDERS["Houses/House1/Garage/Door"]
    out = [mesh("DoorLook", [0, 0, 0], size, "GarageDoor")]
    for i in range(6):
        out.append(mesh(f"Rib{i}", [0, -size[1] / 2 + (i + 0.5) * size[1] / 6, 0], [size[0], 0.05, size[2] + 0.03],
                        color="#b9bdc2", shadows=False))
    out.append(mesh("Handle", [0, -size[1] / 2 + 0.25, 0], [0.5, 0.06, size[2] + 0.06], color="#30343a", shadows=False))
    return out


def car():
    """Under Car: a red body as long and wide as its collider, a cabin, lights, four wheels."""
    _, (w, h, l), _ = COLLIDERS["Car"]
    bottom = -h / 2
    wheels = []
    for name, x, z, steers in (("WheelFL", -0.82, 1.3, True), ("WheelFR", 0.82, 1.3, True),
                               ("WheelRL", -0.82, -1.3, False), ("WheelRR", 0.82, -1.3, False)):
        tyre = {"name": "Tyre", "rotation": [0, 0, 90], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "size": [0.7, 0.3, 0.7], "color": "#24262a"}],
            "children": [mesh("Hub", [0, 0, 0], [0.36, 0.32, 0.36], color="#c8ccd2", mesh_type="Cylinder"),
                         mesh("Spoke", [0, 0, 0], [0.6, 0.33, 0.08], color="#8a8e94", shadows=False)]}
        wheels.append({"name": name, "position": r([x, bottom + 0.35, z]),
                       "components": [{"type": "WheelSpin", "radius": 0.35, "steers": steers}], "children": [tyre]})
    body = [
        mesh("Body", [0, bottom + 0.55, 0], [w, 0.6, l], color="#d23a32"),
        mesh("Bonnet", [0, bottom + 0.87, 1.25], [w * 0.96, 0.06, 1.4], color="#c0322b"),
        mesh("Cabin", [0, bottom + 1.12, -0.25], [w * 0.86, 0.55, 2.0], color="#d23a32"),
        mesh("Windscreen", [0, bottom + 1.1, 0.77], [w * 0.8, 0.45, 0.04], "Glass", rot=[-25, 0, 0], shadows=False),
        mesh("RearWindow", [0, bottom + 1.12, -1.26], [w * 0.8, 0.42, 0.04], "Glass", shadows=False),
        mesh("SideWindowL", [-w * 0.43 - 0.01, bottom + 1.15, -0.25], [0.03, 0.38, 1.7], "Glass", shadows=False),
        mesh("SideWindowR", [w * 0.43 + 0.01, bottom + 1.15, -0.25], [0.03, 0.38, 1.7], "Glass", shadows=False),
        mesh("LightL", [-0.65, bottom + 0.6, l / 2 - 0.01], [0.35, 0.15, 0.04], color="#fff6c8", shadows=False),
        mesh("LightR", [0.65, bottom + 0.6, l / 2 - 0.01], [0.35, 0.15, 0.04], color="#fff6c8", shadows=False),
        mesh("TailL", [-0.7, bottom + 0.62, -l / 2 + 0.01], [0.3, 0.12, 0.04], color="#901010", shadows=False),
        mesh("TailR", [0.7, bottom + 0.62, -l / 2 + 0.01], [0.3, 0.12, 0.04], color="#901010", shadows=False),
        mesh("Bumper", [0, bottom + 0.3, l / 2 - 0.04], [w * 0.98, 0.14, 0.1], color="#30343a"),
        mesh("BumperRear", [0, bottom + 0.3, -l / 2 + 0.04], [w * 0.98, 0.14, 0.1], color="#30343a"),
    ]
    return [group("Look", body + wheels)]


def arrow():
    """Under Player/Arrow: a chevron pointing along the arrow's forward axis."""
    c = [1.0, 0.62, 0.1, 1]
    return [group("Look", [
        mesh("Shaft", [0, 0, -0.12], [0.12, 0.06, 0.45], color=c, shadows=False),
        mesh("HeadL", [-0.1, 0, 0.14], [0.07, 0.06, 0.36], color=c, rot=[0, 40, 0], shadows=False),
        mesh("HeadR", [0.1, 0, 0.14], [0.07, 0.06, 0.36], color=c, rot=[0, -40, 0], shadows=False),
    ])]


def curtains_closed():
    _, size, _ = COLLIDERS["World/NeighbourHouse/Outside/ClosedCurtains"]
    out = [mesh("CurtainLook", [0, 0, 0], size, color="#8b2f4a")]
    for i in range(7):
        x = -size[0] / 2 + (i + 0.5) * size[0] / 7
        out.append(mesh(f"Fold{i}", [x, 0, -0.04], [0.18, size[1], 0.04], color="#7a2540", shadows=False))
    out.append(mesh("Rail", [0, size[1] / 2 + 0.04, 0], [size[0] + 0.2, 0.06, 0.08], color="#3a2a30"))
    return out


def party_balloons():
    colours = ["#e04040", "#f0c030", "#4080e0", "#50b060", "#e070c0"]
    out = []
    for i, c in enumerate(colours):
        a = i * 2 * math.pi / len(colours)
        x, z = 0.4 * math.cos(a), 0.4 * math.sin(a)
        y = 0.3 + 0.2 * (i % 2)
        out.append(mesh(f"Balloon{i}", [x, y, z], [0.38, 0.46, 0.38], color=c, mesh_type="Sphere", shadows=False))
        out.append(mesh(f"String{i}", [x * 0.5, y - 0.9, z * 0.5], [0.01, 1.5, 0.01], color="#f4f4f4", shadows=False))
    return out


def cake():
    return [mesh("Plate", [0, 0.01, 0], [0.6, 0.02, 0.6], color="#fbfbfb", mesh_type="Cylinder"),
            mesh("Sponge", [0, 0.1, 0], [0.44, 0.18, 0.44], color="#f3d7a8", mesh_type="Cylinder"),
            mesh("Icing", [0, 0.2, 0], [0.46, 0.04, 0.46], color="#f48cb4", mesh_type="Cylinder"),
            mesh("Candle", [0, 0.28, 0], [0.03, 0.12, 0.03], color="#5a9ae0", mesh_type="Cylinder", shadows=False),
            mesh("Flame", [0, 0.37, 0], [0.04, 0.06, 0.04], color=[1, 0.8, 0.3, 1], mesh_type="Sphere", shadows=False)]


def towel(folded):
    if folded:
        return [mesh("Towel", [0, -0.2, 0], [0.08, 0.45, 0.5], color="#f08aa0", shadows=False)]
    return [mesh("Towel", [0, 0, 0.1], [0.4, 0.3, 0.08], color="#f08aa0", shadows=False)]


def toy():
    return [mesh("Body", [0, 0.05, 0], [0.3, 0.22, 0.3], color="#e8b060", mesh_type="Sphere"),
            mesh("Head", [0, 0.24, 0.08], [0.2, 0.2, 0.2], color="#e8b060", mesh_type="Sphere"),
            mesh("EarL", [-0.07, 0.34, 0.08], [0.07, 0.07, 0.05], color="#9a6a30", mesh_type="Sphere"),
            mesh("EarR", [0.07, 0.34, 0.08], [0.07, 0.07, 0.05], color="#9a6a30", mesh_type="Sphere")]


def lamp():
    return [mesh("Base", [0, 0.02, 0], [0.35, 0.04, 0.35], color="#30343a", mesh_type="Cylinder"),
            mesh("Pole", [0, 0.75, 0], [0.05, 1.5, 0.05], color="#30343a", mesh_type="Cylinder"),
            mesh("Shade", [0, 1.55, 0], [0.5, 0.35, 0.5], color="#f2e6c0", mesh_type="Cylinder")]


def lamp_light():
    # Under Lamp/Light (lit by the level's SetActive): the shade glows and a pool of light on the floor.
    return [mesh("Glow", [0, 1.55, 0], [0.52, 0.34, 0.52], color=[1, 0.95, 0.6, 1], mesh_type="Cylinder",
                 shadows=False),
            mesh("Pool", [0, 0.015, 0], [2.4, 0.01, 2.4], color=[1, 0.92, 0.5, 0.3], mesh_type="Cylinder", shadows=False)]


def curtains_open():
    # Level 2's curtains at the north window, drawn open to both sides.
    return [mesh("Left", [-1.1, 0, 0], [0.5, 1.5, 0.06], "Fabric", shadows=False),
            mesh("Right", [1.1, 0, 0], [0.5, 1.5, 0.06], "Fabric", shadows=False),
            mesh("Rail", [0, 0.8, 0], [2.8, 0.05, 0.06], color="#3a2a30", shadows=False)]


def milk():
    return [mesh("Carton", [0, 0.05, 0], [0.14, 0.22, 0.14], color="#fbfbfb"),
            mesh("Cap", [0, 0.19, 0], [0.15, 0.06, 0.15], color="#3a78d0")]


def car_park_sign():
    # The sign's collider is its 0.2 x 2 x 0.2 post; the board is over head height.
    return [mesh("Post", [0, 0, 0], [0.2, 2, 0.2], color="#8a8e94"),
            mesh("Board", [0, 1.35, 0], [0.9, 0.7, 0.06], color="#3a78d0"),
            {"name": "P", "position": [0, 1.35, -0.04], "scale": [2.4, 2.4, 2.4],
             "components": [{"type": "TextMesh", "text": "P", "color": "#fbfbfb"}]}]


def look_at(eye, target):
    """Euler angles (pitch, yaw, 0) that point a camera at `eye` toward `target`."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def backdrop(eye, target, sky, fov=50):
    """A menu screen's background: the game's world seen from `eye`, under a sky of its own."""
    camera = {"name": "BackdropCamera", "tag": "MainCamera", "position": r(eye), "rotation": r(look_at(eye, target)),
              "components": [{"type": "Camera", "fieldOfView": fov, "backgroundColor": sky, "farClipPlane": 400}]}
    world = group("Backdrop", [{"include": "world.json"}, {"include": "house1.json"},
                               group("Car", [{"include": "car.json"}], pos=[0, 0.75, -12])])
    return [camera, world]


def write_materials():
    folder = os.path.join(RESOURCES, "Materials")
    os.makedirs(folder, exist_ok=True)
    for name, colour in MATERIALS.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump({"color": colour}, f)
            f.write("\n")


def main():
    write_materials()
    write("world.json", world(), "the look of World: ground, streets, trees, the shop, the neighbours' house")
    write("house1.json", house1(), "the look of Houses/House1: walls, floor, roof, windows, furniture, the garage")
    write("front-door.json", front_door(), "the look of the front door's leaf (in the leaf's own space)")
    write("garage-door.json", garage_door(), "the look of the garage's lifting door (in the door's own space)")
    write("player.json", [person("#2f7fd0", "#30384a")], "the player's body; BodyPose moves its arms and legs")
    write("neighbour.json", [person("#4f9a5a", "#5a4a3a", hair="#b0b0b0", pose=False)], "the neighbour's body")
    write("mum.json", [person("#c0487e", "#6a3a5a", hair="#6a3a20", height=0.97, pose=False)], "Mum's body")
    write("car.json", car(), "the car's body and its wheels (WheelSpin rolls and steers them)")
    write("arrow.json", arrow(), "the direction arrow's chevron")
    write("beacon.json", beacon(), "a checkpoint's beacon: shown while the checkpoint is the current one")
    write("neighbours-outside.json", curtains_closed(), "the neighbours' closed curtains (the Outside look)")
    write("neighbours-balloons.json", party_balloons(), "the party's balloons")
    write("neighbours-cake.json", cake(), "the party's cake")
    write("towel-rack.json", towel(True), "the towel on its rack")
    write("towel-hand.json", towel(False), "the towel in the player's hand")
    write("toy.json", toy(), "the toy")
    write("lamp.json", lamp(), "the lamp")
    write("lamp-light.json", lamp_light(), "the lamp's light")
    write("curtains.json", curtains_open(), "the curtains at the north window")
    write("milk.json", milk(), "the milk on the shop's counter")
    write("car-park-sign.json", car_park_sign(), "the car park's sign")
    write("backdrop-menu.json", backdrop([-16, 9, -26], [4, 0, -2], "#f2b880"),
          "the menu's background: the street at sunset, seen from the south-west")
    write("backdrop-levels.json", backdrop([20, 14, -24], [0, 0, 0], "#9cc8ec"),
          "the level selection's background: the house and the garage from above the street")
    write("backdrop-loading.json", backdrop([34, 3, -13], [0, 1.5, -12], "#c8d8e8", fov=40),
          "the loading screen's background: down the street toward the house")
    write("backdrop-map.json", backdrop([10, 70, 2], [10, 0, 3], "#78a85c", fov=60),
          "the map selection's background: the whole neighbourhood from straight above")


if __name__ == "__main__":
    main()
