#!/usr/bin/env python3
"""Writes the quiz's scene content. The questions are not copied into the scenes: each category
names a question file under content/questions/, which the game reads with its own reader when the
category is chosen (a PZBDynamicXML with a local address), follow-ups, pictures and all.

  content/levels/quiz-screen.json   the quiz screen a level activates (players, lives, timer); a
                                    category chooser hands it its question file
  content/levels/quiz-menu.json     the category grid: one category per question file
  content/levels/exam-screen.json   the exam of level 12: one player, arithmetic questions made at
                                    the start press from the CategoryMath settings in the file
  content/scenes/CS_StartMenu.json  the quiz's menu scene: the category grid above the quiz screen
  content/questions/math.xml        arithmetic questions, written by `lifesim questions generate`

Run it after adding or removing a question file:
  python3 content/resources/quiz_scenes.py --lifesim build/lifesim
"""
import argparse, json, os, subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
# The grid's button of a category shows its icon; a category without one here gets the question mark.
ICONS = {"Math": "Images/icon_check", "General": "Images/icon_star"}
COLORS = ["#60c060", "#e0a030", "#d04040", "#4080e0", "#a060d0", "#40b0b0"]
# The exam's questions: made from these settings when the exam starts (CategoryMath).
EXAM_MATH = {"totalLevels": 2, "questionsPerLevel": 4, "numbersRange": 10, "numbersRangeIncrease": 10,
             "bonusPerQuestion": 100, "bonusIncrease": 100, "timePerQuestion": 10, "timeIncrease": 2,
             "useAdditionAtLevel": 1, "useSubtractionAtLevel": 3, "useMultiplicationAtLevel": 5,
             "useDivisionAtLevel": 8}


def text(name, value="", **extra):
    return {"name": name, "components": [{"type": "Text", "text": value}], **extra}


def binding(op, target, arg=None, component="PZBGameController"):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def clip(name, length):
    return {"name": name, "length": length}


def button(name, label, bindings, position=None):
    b = {"name": name, "components": [{"type": "Button", "onClick": bindings}], "children": [text("Text", label)]}
    if position:
        b["position"] = position
    return b


def answer(k):
    return {"name": f"Answer{k}", "position": [-300 + 200 * k, -200, 0], "components": [
        {"type": "RectTransform", "sizeDelta": [180, 80]},
        {"type": "Image"},
        {"type": "Button", "onClick": [binding("ChooseAnswer", "../", k)]},
        {"type": "Animation", "playAutomatically": False}],
        "children": [text("Text"),
                     {"name": "Image", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]}, {"type": "Image"}]},
                     {"name": "ButtonPlaySound", "components": [{"type": "Button", "onClick": [binding("PlayAnswerSound", "../../", k)]}]}]}


def player(n, color):
    base = f"./PlayersObject/Player{n}"
    # The round slides the strip of panels so that the current player's sits in the middle.
    panel = {"name": f"Player{n}", "position": [100 + 200 * (n - 1), 0, 0],
             "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
             "children": [text("Name"), text("Score", "0"),
                          {"name": "Lives", "components": [{"type": "RectTransform", "sizeDelta": [96, 16]},
                                                           {"type": "Image", "color": "#e03030"}]}]}
    record = {"name": f"Player {n}", "color": color, "nameText": base + "/Name",
              "scoreText": base + "/Score", "livesBar": base + "/Lives"}
    return panel, record


def canvas(name, title, buttons):
    return {"name": name, "active": False, "components": [{"type": "Canvas"}],
            "children": [text("Title", title)] + [button(b, label, bindings) for b, label, bindings in buttons]}


def screen(root, comment, *, players, numberOfPlayers, questionLimit, start, game_over, victory, GM="GameManager",
           quiz_components=(), dynamic=True, questionsPerGroup=2):
    """One quiz screen: the round controller on "Quiz" with its panel, answers, bonus, timer,
    progress strip and player panels, and the start, end and picture canvases beside it."""
    panels, records = zip(*(player(n + 1, c) for n, c in enumerate(("#ffd040", "#40c0ff")[:players])))
    controller = {
        "type": "PZBGameController",
        "questionObject": "./Question",
        "answerObjects": [f"./Answer{k}" for k in range(4)],
        "bonusObject": "./Bonus", "startCanvas": "../StartCanvas",
        "gameOverCanvas": "../GameOverCanvas", "victoryCanvas": "../VictoryCanvas",
        "largerImageCanvas": "../LargerImageCanvas",
        "players": list(records), "numberOfPlayers": numberOfPlayers, "questionLimit": questionLimit,
        "questionsPerGroup": questionsPerGroup,
        "imageCloseupZoom": 40,
        "animationShow": clip("AnswerShow", 0.25), "animationHide": clip("AnswerHide", 0.25),
        "animationCorrect": clip("AnswerCorrect", 0.4), "animationWrong": clip("AnswerWrong", 0.4),
        "animationQuestion": clip("QuestionChange", 0.5)}
    if GM:
        controller["GM"] = GM
    components = [controller, *quiz_components]
    if dynamic:
        # The category chooser gives this source the chosen category's file; every choice reads it
        # again, so two categories in one run each play their own questions.
        components.append({"type": "PZBDynamicXML", "addressType": "Local", "alwaysLoadXML": True,
                           "xmlLoadErrorCanvas": "../LoadError"})
    quiz = {"name": "Quiz", "tag": "GameController", "components": components, "children": [
        {"name": "Question", "position": [0, 120, 0], "components": [
            {"type": "RectTransform", "sizeDelta": [800, 160]}, {"type": "Image"},
            {"type": "Animation", "playAutomatically": False, "clip": clip("QuestionChange", 0.5)}],
         "children": [text("Text"),
                      {"name": "ButtonContinue", "components": [{"type": "Button"}]},
                      {"name": "Image", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                        "sizeDelta": [0, 0]}, {"type": "Image"}]},
                      {"name": "Video"},
                      {"name": "ButtonPlaySound", "components": [{"type": "Button", "onClick": [binding("PlayQuestionSound", "../../")]}]}]},
        *[answer(k) for k in range(4)],
        {"name": "Bonus", "position": [300, 260, 0], "components": [
            {"type": "Animation", "playAutomatically": False, "clip": clip("BonusPulse", 0.3)}],
         "children": [text("Text")]},
        {"name": "TimerIcon", "position": [-300, 260, 0], "components": [
            {"type": "Animation", "playAutomatically": False, "clip": clip("TimeUp", 0.5)}],
         "children": [{"name": "Bar", "components": [{"type": "Image", "color": "#40e060"}]}, text("Text")]},
        {"name": "ProgressObject", "position": [0, 320, 0], "components": [
            {"type": "RectTransform", "sizeDelta": [600, 40]},
            {"type": "GridLayoutGroup", "cellSize": [40, 40], "spacing": [4, 0], "constraint": "FixedRowCount",
             "constraintCount": 1}],
         "children": [{"name": "Tab", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [text("Text")]},
                      text("Text")]},
        {"name": "PlayersObject", "position": [0, -320, 0],
         "components": [{"type": "RectTransform", "sizeDelta": [400, 100]}], "children": list(panels)}]}
    children = [{"name": "Sound", "tag": "Sound", "components": [{"type": "AudioSource"}]}, quiz, start,
                canvas("GameOverCanvas", *game_over), canvas("VictoryCanvas", *victory),
                {"name": "LargerImageCanvas", "active": False,
                 # A click anywhere on the full view closes it, back to the question.
                 "components": [{"type": "Canvas"}, {"type": "Button", "onClick": [
                     {"target": ".", "component": "GameObject", "op": "SetActive", "arg": False}]}],
                 "children": [{"name": "Image", "components": [{"type": "Image"}]}, {"name": "Video"}]}]
    if dynamic:
        children.append({"name": "LoadError", "active": False, "components": [{"type": "Canvas"}],
                         "children": [text("Text", "The questions could not be read: ")]})
    return {"comment": f"Generated by content/resources/quiz_scenes.py: {comment}",
            "objects": [{"name": root, "components": [{"type": "Canvas"}], "children": children}]}


def quiz_screen():
    start = {"name": "StartCanvas", "active": False, "components": [{"type": "Canvas"}], "children": [
        text("Title", "How many players?"),
        {"name": "NumberOfPlayers", "components": [
            {"type": "Slider", "minValue": 1, "maxValue": 2, "wholeNumbers": True, "value": 1,
             "onValueChanged": [binding("SetNumberOfPlayers", "../../Quiz")]}],
         "children": [{"name": "HandleSlideArea", "children": [{"name": "Handle", "children": [text("Text", "1 PLAYERS")]}]}]},
        button("Start", "START", [binding("StartGame", "../../Quiz")])]}
    return screen("QuizScreen", "the quiz screen a level activates; a category chooser gives it its questions.",
                  players=2, numberOfPlayers=1, questionLimit=5, start=start,
                  game_over=("Game over", [("Restart", "RETRY", [binding("Restart", "../../Quiz")]),
                                           ("MainMenu", "MENU", [binding("MainMenu", "../../Quiz")])]),
                  victory=("Well done!", [("Restart", "AGAIN", [binding("Restart", "../../Quiz")]),
                                          ("MainMenu", "MENU", [binding("MainMenu", "../../Quiz")])]))


def exam_screen():
    # The exam is one step of its level: its end screens carry the level on instead of the round
    # telling the game flow (no GM). Paths from the end canvases' buttons lead out of the screen
    # into the level that includes it (Level12/Exam/ExamScreen).
    start = {"name": "StartCanvas", "active": False, "components": [{"type": "Canvas"}], "children": [
        text("Title", "The big exam: five sums. Ready?"),
        # New sums for every try; the level's category wheel starts the round and hands it its
        # victory screen.
        button("Start", "START THE EXAM", [binding("CreateQuestions", "../../Quiz", component="CategoryMath"),
                                           binding("StartGame", "../../../Wheel", component="PZBCategorySelector")])]}
    math = {"type": "CategoryMath", "categoryName": "Exam", **EXAM_MATH}
    return screen("ExamScreen", "the exam of level 12: sums made from the CategoryMath settings when it starts.",
                  # Two bonus levels of four sums, three right answers a level: the five of the limit are
                  # always there to be asked.
                  players=1, numberOfPlayers=1, questionLimit=5, questionsPerGroup=3, start=start, GM=None,
                  dynamic=False,
                  quiz_components=[math],
                  game_over=("Failed the exam", [("GiveUp", "OK", [binding("onFail", "GameManager", component="GameManager")])]),
                  victory=("Passed! Now out to the garden.",
                           [("Continue", "CONTINUE", [binding("ActivateNext", "../../../../Checkpoints/ExamDone",
                                                              component="ObjectiveComplete")])]))


def category_name(file_name):
    return os.path.splitext(file_name)[0].replace("_", " ").replace("-", " ").title()


def quiz_menu(files):
    cats = [{"name": category_name(f), "components": [
        {"type": "Category", "categoryName": category_name(f), "categoryColor": COLORS[i % len(COLORS)],
         "categoryIcon": ICONS.get(category_name(f), "Images/icon_question")},
        {"type": "PZBDynamicXML", "addressType": "Local", "xmlAddress": "questions/" + f}]}
        for i, f in enumerate(files)]
    return {"comment": "Generated by content/resources/quiz_scenes.py: the category grid, one category per question file.",
            "objects": [{"name": "QuizMenu", "children": [
                {"name": "Categories", "active": False, "children": cats},
                {"name": "Menu", "components": [{"type": "Canvas"},
                                                {"type": "PZBCategoryGrid", "startingCategories": len(cats),
                                                 "categories": [f"../Categories/{c['name']}" for c in cats]}],
                 "children": [text("Title", "Choose a category"),
                              {"name": "CategoryGrid", "components": [
                                  {"type": "RectTransform", "sizeDelta": [820, 100]},
                                  {"type": "GridLayoutGroup", "cellSize": [260, 120], "spacing": [20, 20],
                                   "constraint": "FixedColumnCount", "constraintCount": 3},
                                  {"type": "PZBDynamicGrid"}],
                               "children": [{"name": "Category", "components": [
                                   {"type": "RectTransform", "sizeDelta": [260, 120]}, {"type": "Image"}, {"type": "Button"}],
                                   "children": [text("Text"), {"name": "Icon", "components": [{"type": "Image"}]}]}]}]}]}]}


def start_menu():
    return {"comment": "Generated by content/resources/quiz_scenes.py: the quiz's menu scene.",
            "objects": [
                {"name": "GameManager", "tag": "GameManager", "components": [{"type": "GameManager"}]},
                {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
                # A root object: the music it plays goes on across the quiz's scene loads.
                {"name": "Music", "tag": "Music", "components": [
                    {"type": "AudioSource", "clip": "Sounds/Music", "loop": True, "playOnAwake": True, "volume": 0.4},
                    {"type": "PZBGlobalMusic"}]},
                {"include": "../levels/quiz-screen.json"},
                {"include": "../levels/quiz-menu.json"}]}


# ---- how the screens look: frames, colours, sizes and places, laid over the structure above ----

BLUE, GREEN, RED, ORANGE = [0.22, 0.5, 0.92, 1], [0.2, 0.68, 0.36, 1], [0.86, 0.3, 0.28, 1], [0.98, 0.6, 0.16, 1]
DARK, INK, WHITE, PAPER = [0.1, 0.12, 0.2, 0.82], [0.15, 0.18, 0.28, 1], [1, 1, 1, 1], [0.98, 0.97, 0.94, 1]


def find(root, path):
    o = root
    for name in path.split("/"):
        o = next(c for c in o.get("children", []) if c.get("name") == name)
    return o


def look(o, t, **fields):
    """Set fields of the object's component `t`, adding it (a RectTransform goes first)."""
    cs = o.setdefault("components", [])
    c = next((c for c in cs if c["type"] == t), None)
    if c is None:
        c = {"type": t}
        cs.insert(0, c) if t == "RectTransform" else cs.append(c)
    c.update(fields)
    return c


def box(o, size, position=None, stretch=None):
    if stretch is not None:
        look(o, "RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-stretch[0], -stretch[1]])
    else:
        look(o, "RectTransform", sizeDelta=list(size))
    if position is not None:
        o["position"] = [position[0], position[1], 0]


def label(o, size, color=WHITE, bold=True, **extra):
    t = look(o, "Text", fontSize=size, color=list(color), **extra)
    if bold:
        t["fontStyle"] = "Bold"


def framed(o, sprite, color):
    look(o, "Image", sprite="Images/" + sprite, color=list(color))


def backdrop(canvas, color):
    # A canvas inside another is laid out as an element of it: stretched, so that its backdrop
    # covers the screen and not a square in the middle.
    box(canvas, None, stretch=(0, 0))
    canvas.setdefault("children", []).insert(0, {"name": "Backdrop", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": list(color)}]})


def sound_button(o, position, size=44):
    box(o, (size, size), position)
    framed(o, "icon_sound", [1, 1, 1, 0.85])


def end_canvas(c, title_color):
    backdrop(c, [0, 0, 0, 0.7])
    box(find(c, "Title"), (900, 100), (0, 120))
    label(find(c, "Title"), 60, title_color)
    buttons = [ch for ch in c["children"] if any(k["type"] == "Button" for k in ch.get("components", []))]
    for i, b in enumerate(buttons):
        x = (i - (len(buttons) - 1) / 2) * 300
        box(b, (260, 84), (x, -60))
        framed(b, "ui_button", [GREEN, BLUE][i % 2])
        t = find(b, "Text")
        box(t, None, stretch=(0, 0))
        label(t, 32)


def dress_screen(doc):
    root = doc["objects"][0]
    backdrop(root, [0.12, 0.2, 0.32, 1])
    q = find(root, "Quiz/Question")
    framed(q, "ui_panel", PAPER)
    # A question's picture takes a square at the panel's right end (the round zooms it out from
    # there); the text keeps clear of it on both sides, so that it stays in the middle.
    box(find(q, "Text"), None, stretch=(340, 10))
    look(find(q, "Image"), "RectTransform", anchorMin=[0.8125, 0.0625], anchorMax=[0.9875, 0.9375], sizeDelta=[0, 0])
    label(find(q, "Text"), 32, INK)
    box(find(q, "ButtonContinue"), None, stretch=(0, 0))
    sound_button(find(q, "ButtonPlaySound"), (365, 45))
    for k in range(4):
        a = find(root, f"Quiz/Answer{k}")
        box(a, (420, 96), (-220 + 440 * (k % 2), -60 - 112 * (k // 2)))
        framed(a, "ui_button", BLUE)
        box(find(a, "Text"), None, stretch=(150, 10))
        label(find(a, "Text"), 28)
        box(find(a, "Image"), (64, 64), (-160, 0))
        sound_button(find(a, "ButtonPlaySound"), (170, 0))
    # The round's own panel covers the screen, so the clock and the bonus can hold to its upper right
    # corner: on a squarer screen than the design they move in with the edge instead of off it. The
    # left is the progress strip's, which slides that way as the questions go by.
    box(find(root, "Quiz"), None, stretch=(0, 0))
    timer = find(root, "Quiz/TimerIcon")
    box(timer, (96, 96), (540, 250))
    look(timer, "RectTransform", anchorMin=[1, 1], anchorMax=[1, 1])
    bar = find(timer, "Bar")
    box(bar, None, stretch=(0, 0))
    look(bar, "Image", sprite="Images/ui_circle", fillMethod="Radial360")
    label(find(timer, "Text"), 30)
    box(find(timer, "Text"), None, stretch=(0, 0))
    bonus = find(root, "Quiz/Bonus")
    box(bonus, (180, 60), (370, 250))
    look(bonus, "RectTransform", anchorMin=[1, 1], anchorMax=[1, 1])
    box(find(bonus, "Text"), None, stretch=(0, 0))
    label(find(bonus, "Text"), 30, [1, 0.85, 0.3, 1])
    progress = find(root, "Quiz/ProgressObject")
    progress["position"] = [0, 300, 0]
    tab = find(progress, "Tab")
    framed(tab, "ui_circle", [1, 1, 1, 0.9])
    box(find(tab, "Text"), None, stretch=(0, 0))
    label(find(tab, "Text"), 18, INK)
    label(find(progress, "Text"), 22)
    players = find(root, "Quiz/PlayersObject")
    players["position"] = [0, -300, 0]
    for p in (c for c in players["children"] if c["name"].startswith("Player")):
        framed(p, "ui_panel", DARK)
        box(find(p, "Name"), (180, 30), (0, 28))
        label(find(p, "Name"), 20)
        box(find(p, "Score"), (180, 36), (0, -2))
        label(find(p, "Score"), 30)
        lives = find(p, "Lives")
        lives["position"] = [0, -32, 0]
        look(lives, "Image", sprite="Images/ui_bar")
    start = find(root, "StartCanvas")
    backdrop(start, [0.12, 0.2, 0.32, 0.96])
    box(find(start, "Title"), (1000, 100), (0, 160))
    label(find(start, "Title"), 52, [1, 0.93, 0.55, 1])
    slider = next((c for c in start["children"] if c["name"] == "NumberOfPlayers"), None)
    if slider:
        box(slider, (420, 44), (0, 10))
        handle = find(slider, "HandleSlideArea/Handle")
        box(handle, (300, 40), (0, 60))
        label(find(handle, "Text"), 28)
    go = find(start, "Start")
    box(go, (340, 90), (0, -150))
    framed(go, "ui_button", GREEN)
    box(find(go, "Text"), None, stretch=(0, 0))
    label(find(go, "Text"), 34)
    end_canvas(find(root, "GameOverCanvas"), [1, 0.45, 0.4, 1])
    end_canvas(find(root, "VictoryCanvas"), [0.5, 1, 0.55, 1])
    big = find(root, "LargerImageCanvas")
    backdrop(big, [0, 0, 0, 0.8])
    box(find(big, "Image"), (560, 560))  # the pictures are square
    err = next((c for c in root["children"] if c["name"] == "LoadError"), None)
    if err:
        backdrop(err, [0, 0, 0, 0.8])
        box(find(err, "Text"), None, stretch=(120, 120))
        label(find(err, "Text"), 30, [1, 0.5, 0.45, 1])
    return doc


def dress_menu(doc):
    menu = find(doc["objects"][0], "Menu")
    backdrop(menu, [0.14, 0.3, 0.45, 1])
    box(find(menu, "Title"), (900, 90), (0, 270))
    label(find(menu, "Title"), 52, [1, 0.93, 0.55, 1])
    grid = find(menu, "CategoryGrid")
    # The grid fills its rows from the left: it is as wide as the columns its categories take, so
    # that a short row stands in the middle.
    layout = look(grid, "GridLayoutGroup")
    columns = max(1, min(len(find(doc["objects"][0], "Categories")["children"]), layout["constraintCount"]))
    box(grid, (columns * layout["cellSize"][0] + (columns - 1) * layout["spacing"][0], 400), (0, 40))
    cell = find(grid, "Category")
    framed(cell, "ui_button", BLUE)
    box(find(cell, "Text"), None, stretch=(70, 10))
    label(find(cell, "Text"), 26)
    box(find(cell, "Icon"), (56, 56), (-90, 0))
    framed(find(cell, "Icon"), "icon_question", WHITE)  # until the category brings its own
    return doc


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, CONTENT))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lifesim", required=True, help="the lifesim executable (writes the math questions)")
    args = ap.parse_args()
    questions = os.path.join(CONTENT, "questions")
    math_xml = subprocess.run([args.lifesim, "questions", "generate", "--totalLevels", "3", "--questionsPerLevel", "5",
                               "--useSubtractionAtLevel", "4", "--useMultiplicationAtLevel", "8",
                               "--useDivisionAtLevel", "12", "--seed", "7"],
                              check=True, capture_output=True, text=True).stdout
    with open(os.path.join(questions, "math.xml"), "w", encoding="utf-8") as f:
        f.write(math_xml)
    files = sorted(f for f in os.listdir(questions) if f.endswith(".xml"))
    write(os.path.join(CONTENT, "levels", "quiz-screen.json"), dress_screen(quiz_screen()))
    write(os.path.join(CONTENT, "levels", "quiz-menu.json"), dress_menu(quiz_menu(files)))
    write(os.path.join(CONTENT, "levels", "exam-screen.json"), dress_screen(exam_screen()))
    write(os.path.join(CONTENT, "scenes", "CS_StartMenu.json"), start_menu())


if __name__ == "__main__":
    main()
