#!/usr/bin/env python3
"""Writes the quiz's scene content from our question file and generated math questions:

  content/levels/quiz-screen.json   the quiz screen a level activates (include it under an
                                    inactive object; the game flow's "GameManager" must exist)
  content/scenes/CS_StartMenu.json  the quiz's menu scene: a category grid over the question file
                                    (by bonus) and a math category, above the same quiz screen

Run it after changing content/questions/general.xml:
  python3 content/resources/quiz_scenes.py --lifesim build/lifesim
"""
import argparse, json, os, subprocess, xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
ROOT = "QuizScreen"
# References inside the screen are relative, so that a level can include it anywhere.
QUIZ = "."


def questions_from(xml_text):
    out = []
    for rec in ET.fromstring(xml_text).iter("record"):
        q = {"question": "".join(rec.find("Question").itertext()) if rec.find("Question") is not None else ""}
        img = rec.find("Image")
        if img is not None and img.text:
            q["image"] = "Images/" + img.text.strip()
        q["answers"] = [{"answer": "".join(a.itertext()), "isCorrect": a.get("correct", "false").strip().lower() == "true"}
                        for a in rec.find("Answers") if a.tag == "Answer"]
        q["bonus"] = int(rec.find("Bonus").text)
        q["time"] = int(rec.find("Time").text)
        out.append(q)
    return out


def text(name, value="", **extra):
    return {"name": name, "components": [{"type": "Text", "text": value}], **extra}


def binding(op, target, arg=None, component="PZBGameController"):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def clip(name, length):
    return {"name": name, "length": length}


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
    panel = {"name": f"Player{n}", "position": [-100 + 200 * (n - 1), 0, 0],
             "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
             "children": [text("Name"), text("Score", "0"),
                          {"name": "Lives", "components": [{"type": "RectTransform", "sizeDelta": [96, 16]},
                                                           {"type": "Image", "color": "#e03030"}]}]}
    record = {"name": f"Player {n}", "color": color, "nameText": base + "/Name",
              "scoreText": base + "/Score", "livesBar": base + "/Lives"}
    return panel, record


def quiz_screen(questions):
    panels, players = zip(*(player(1, "#ffd040"), player(2, "#40c0ff")))
    controller = {
        "type": "PZBGameController", "GM": "GameManager",
        "questionObject": QUIZ + "/Question",
        "answerObjects": [f"{QUIZ}/Answer{k}" for k in range(4)],
        "bonusObject": QUIZ + "/Bonus", "startCanvas": "../StartCanvas",
        "gameOverCanvas": "../GameOverCanvas", "victoryCanvas": "../VictoryCanvas",
        "largerImageCanvas": "../LargerImageCanvas",
        "players": list(players), "numberOfPlayers": 1, "questionLimit": 5,
        "imageCloseupZoom": 40,
        "animationShow": clip("AnswerShow", 0.25), "animationHide": clip("AnswerHide", 0.25),
        "animationCorrect": clip("AnswerCorrect", 0.4), "animationWrong": clip("AnswerWrong", 0.4),
        "animationQuestion": clip("QuestionChange", 0.5),
        "questions": questions}
    quiz = {"name": "Quiz", "tag": "GameController", "components": [controller], "children": [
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

    def canvas(name, title, buttons):
        return {"name": name, "active": False, "components": [{"type": "Canvas"}],
                "children": [text("Title", title)] + [
                    {"name": b, "components": [{"type": "Button", "onClick": [binding(op, "../../Quiz")]}], "children": [text("Text", label)]}
                    for b, op, label in buttons]}

    start = {"name": "StartCanvas", "active": False, "components": [{"type": "Canvas"}], "children": [
        text("Title", "How many players?"),
        {"name": "NumberOfPlayers", "components": [
            {"type": "Slider", "minValue": 1, "maxValue": 2, "wholeNumbers": True, "value": 1,
             "onValueChanged": [binding("SetNumberOfPlayers", "../../Quiz")]}],
         "children": [{"name": "HandleSlideArea", "children": [{"name": "Handle", "children": [text("Text", "1 PLAYERS")]}]}]},
        {"name": "Start", "components": [{"type": "Button", "onClick": [binding("StartGame", "../../Quiz")]}], "children": [text("Text", "START")]}]}
    return {"comment": "Generated by content/resources/quiz_scenes.py: the quiz screen a level activates.",
            "objects": [{"name": ROOT, "components": [{"type": "Canvas"}], "children": [
                {"name": "Sound", "tag": "Sound", "components": [{"type": "AudioSource"}]},
                quiz, start,
                canvas("GameOverCanvas", "Game over", [("Restart", "Restart", "RETRY"), ("MainMenu", "MainMenu", "MENU")]),
                canvas("VictoryCanvas", "Well done!", [("Restart", "Restart", "AGAIN"), ("MainMenu", "MainMenu", "MENU")]),
                {"name": "LargerImageCanvas", "active": False, "components": [{"type": "Canvas"}],
                 "children": [{"name": "Image", "components": [{"type": "Image"}]}, {"name": "Video"}]}]}]}


def start_menu(categories):
    cats = [{"name": name, "components": [{"type": "Category", "categoryName": name, "categoryColor": color,
                                           "questions": qs}]}
            for name, color, qs in categories]
    return {"comment": "Generated by content/resources/quiz_scenes.py: the quiz's menu scene.",
            "objects": [
                {"name": "GameManager", "tag": "GameManager", "components": [{"type": "GameManager"}]},
                {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
                {"name": "Categories", "active": False, "children": cats},
                {"include": "../levels/quiz-screen.json"},
                {"name": "Menu", "components": [{"type": "Canvas"},
                                                {"type": "PZBCategoryGrid", "startingCategories": len(cats),
                                                 "categories": [f"Categories/{c['name']}" for c in cats]}],
                 "children": [text("Title", "Choose a category"),
                              {"name": "CategoryGrid", "components": [
                                  {"type": "RectTransform", "sizeDelta": [820, 100]},
                                  {"type": "GridLayoutGroup", "cellSize": [260, 120], "spacing": [20, 20],
                                   "constraint": "FixedColumnCount", "constraintCount": 3},
                                  {"type": "PZBDynamicGrid"}],
                               "children": [{"name": "Category", "components": [
                                   {"type": "RectTransform", "sizeDelta": [260, 120]}, {"type": "Image"}, {"type": "Button"}],
                                   "children": [text("Text"), {"name": "Icon", "components": [{"type": "Image"}]}]}]}]}]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lifesim", required=True, help="the lifesim executable (for the math questions)")
    args = ap.parse_args()
    with open(os.path.join(CONTENT, "questions", "general.xml"), encoding="utf-8") as f:
        general = questions_from(f.read())
    math_xml = subprocess.run([args.lifesim, "questions", "generate", "--totalLevels", "3", "--questionsPerLevel", "5",
                               "--useSubtractionAtLevel", "4", "--useMultiplicationAtLevel", "8",
                               "--useDivisionAtLevel", "12", "--seed", "7"],
                              check=True, capture_output=True, text=True).stdout
    categories = [("Easy", "#60c060", [q for q in general if q["bonus"] <= 100]),
                  ("Medium", "#e0a030", [q for q in general if 100 < q["bonus"] <= 200]),
                  ("Hard", "#d04040", [q for q in general if q["bonus"] > 200]),
                  ("Math", "#4080e0", questions_from(math_xml))]
    for path, doc in ((os.path.join(CONTENT, "levels", "quiz-screen.json"), quiz_screen(general)),
                      (os.path.join(CONTENT, "scenes", "CS_StartMenu.json"), start_menu(categories))):
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(path, CONTENT))


if __name__ == "__main__":
    main()
