#!/usr/bin/env python3
"""kestrune-headless --page on the behaviors' gallery, driven as a page written outside the
program would be: a script of clicks, keys and typing, the document dumped after each step, the
log of what the page's behaviors asked of the desktop and told the window.

usage: headless_page.py KESTRUNE-HEADLESS GALLERY.html
"""
import json
import os
import subprocess
import sys
import tempfile

headless, page = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(work, lines):
    script = os.path.join(work, "script.txt")
    with open(script, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    log = os.path.join(work, "log.jsonl")
    done = subprocess.run([headless, "--page", page, "--script", script, "--log", log],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit(f"headless_page: the script ended with {done.returncode}: {done.stderr}")
    with open(log, encoding="utf-8") as calls:
        return [json.loads(line) for line in calls]


def load(work, name):
    with open(os.path.join(work, name), encoding="utf-8") as dump:
        return json.load(dump)


def within(dump, index):
    """The elements below element `index`, in document order."""
    depth = dump[index]["depth"]
    inside = []
    for element in dump[index + 1:]:
        if element["depth"] <= depth:
            break
        inside.append(element)
    return inside


def first(dump, tag, text=None, **attributes):
    for i, element in enumerate(dump):
        if element["tag"] != tag or (text is not None and element["text"] != text):
            continue
        if all(element["attributes"].get(k.rstrip("_")) == v for k, v in attributes.items()):
            return i
    raise AssertionError(f"no {tag} {text!r} {attributes} in the dump")


def by_id(dump, id_):
    return next(i for i, e in enumerate(dump) if e["id"] == id_)


def texts(elements, tag):
    return [e["text"] for e in elements if e["tag"] == tag]


with tempfile.TemporaryDirectory() as work:
    # Where the check mark of "Jazz" is drawn (its left padding), from the page as it opens.
    run(work, [f"dump {work}/start.json"])
    start = load(work, "start.json")
    x, y, w, h = start[first(start, "option", "Jazz")]["rect"]
    jazz = (x + 4, y + h // 2)

    dumps = ["checkmark", "tab", "accesskey", "opened", "closed", "moved", "revoked", "edited",
             "dropped", "chosen", "again", "typed", "reset", "sorted"]
    calls = run(work, [
        f"click-at {jazz[0]} {jazz[1]}", f"dump {work}/checkmark.json",
        "click #tabs li[panel=two]", f"dump {work}/tab.json",
        "key F3", f"dump {work}/accesskey.json",
        "click #expand li:nth-child(1) .caption", "click #collapse li:nth-child(1) .caption",
        "click #byicon .icon", f"dump {work}/opened.json",
        "click #collapse li:nth-child(1) .caption", f"dump {work}/closed.json",
        "click #buddy [role=source] option:nth-child(1)",
        "click #buddy button[action=move-selected]", f"dump {work}/moved.json",
        "click #buddy button[action=revoke-selected]", f"dump {work}/revoked.json",
        "click #edit button[action=edit-list]", "click #edit button[action=add-new]",
        "type Plums", "key Backspace", "key Enter", "key Enter", "key Up",
        "click #edit button[action=save-list]", f"dump {work}/edited.json",
        "click #drop", f"dump {work}/dropped.json",
        "click #drop .popup button", f"dump {work}/chosen.json",
        "click #drop", f"dump {work}/again.json",
        "click #Hello", "click .actions button", "click a[target]",
        "click a[href='#gallery-top']",
        "click #form input[name=title]", "type  more", "click #form input[name=agree]",
        f"dump {work}/typed.json",
        "click #form button[type=reset]", f"dump {work}/reset.json",
        "click #Sorted th", f"dump {work}/sorted.json",
    ])
    d = {name: load(work, name + ".json") for name in dumps}

    # select-checkmark: Jazz ticked; its group then holds only ticked items.
    s = d["checkmark"]
    check(s[first(s, "option", "Jazz")]["attributes"].get("check") == "on", "Jazz is not ticked")
    music = next(i for i, e in enumerate(s) if e["tag"] == "options" and e["depth"] == 4)
    check(s[music]["attributes"].get("check") == "on",
          f"the Music group is {s[music]['attributes'].get('check')}, not on")

    # tabs, by a click and by the access key F3 of the third tab.
    s = d["tab"]
    check("current" in s[first(s, "li", "Two")]["states"], "the second tab is not current")
    check(s[first(s, "div", name="two")]["visible"], "the second page is hidden")
    check(not s[first(s, "div", name="one")]["visible"], "the first page still shows")
    s = d["accesskey"]
    check("current" in s[first(s, "li", "Three")]["states"], "F3 did not choose the third tab")

    # expandable-list, collapsible-list, collapsible-by-icon.
    s = d["opened"]
    items = [e for e in within(s, by_id(s, "expand")) if e["tag"] == "li"]
    check([("expanded" in e["states"]) for e in items] == [True, False, False],
          f"expandable list: {[e['states'] for e in items]}")
    collapse = [e for e in within(s, by_id(s, "collapse")) if e["tag"] == "li"]
    check("expanded" in collapse[0]["states"], "the collapsible list's item did not open")
    check(s[by_id(s, "byicon")]["attributes"].get("state") == "close",
          "the icon did not close its element")
    s = d["closed"]
    collapse = [e for e in within(s, by_id(s, "collapse")) if e["tag"] == "li"]
    check("collapsed" in collapse[0]["states"] and "current" in collapse[0]["states"],
          f"a second click left {collapse[0]['states']}")

    # select-buddy: the chosen option goes over with its index, and comes back to it.
    s = d["moved"]
    source = within(s, first(s, "select", role="source"))
    destination = within(s, first(s, "select", role="destination"))
    check(texts(source, "option") == ["Beta", "Gamma"], f"source: {texts(source, 'option')}")
    check(texts(destination, "option") == ["Alpha", "Delta"],
          f"destination: {texts(destination, 'option')}")
    check(destination[0]["attributes"].get("-srcindex") == "0", "the moved option's index")
    s = d["revoked"]
    source = within(s, first(s, "select", role="source"))
    check(texts(source, "option") == ["Alpha", "Beta", "Gamma"],
          f"revoked: {texts(source, 'option')}")

    # editable-select: an item added and typed in, a second blank one refused with a beep and
    # gone when the focus left it.
    s = d["edited"]
    listed = next(i for i, e in enumerate(s) if e["tag"] == "widget" and
                  texts(within(s, i), "option")[:2] == ["Apples", "Pears"])
    check(texts(within(s, listed), "option") == ["Apples", "Pears", "Plum"],
          f"edited list: {texts(within(s, listed), 'option')}")
    check("editable" not in s[listed]["attributes"], "the list is still being edited")
    check(s[first(s, "button", action="edit-list")]["text"] == "Modify", "no Modify button")

    # dropdown and popup: shown, closed by a button inside, shown again.
    for name, shown in (("dropped", True), ("chosen", False), ("again", True)):
        s = d[name]
        popup = first(s, "div", class_="popup")
        check(("popup" in s[popup]["states"]) == shown and s[popup]["visible"] == shown,
              f"{name}: the popup is {s[popup]['states']}")

    # command, actions and hyperlink reach the log; a link to an anchor only scrolls.
    check({"call": "command", "id": "Hello"} in calls, "no command in the log")
    check({"call": "message", "title": "alert!", "text": "Hello from the gallery"} in calls,
          "no alert in the log")
    check({"call": "beep", "type": 48} in calls, "no beep for the second blank item")
    activated = [c for c in calls if c.get("call") == "link" and c.get("reason") == 3]
    check(len(activated) == 1 and activated[0]["href"].endswith("/help.html") and
          activated[0]["target"] == "_blank", f"activated links: {activated}")

    # form: typed values, then reset to those the page opened with.
    s = d["typed"]
    check(s[first(s, "input", name="title")]["text"] == "A title more", "typing into the form")
    check("checked" not in s[first(s, "input", name="agree")]["states"], "agree still ticked")
    s = d["reset"]
    check(s[first(s, "input", name="title")]["text"] == "A title", "the reset left the title")
    check("checked" in s[first(s, "input", name="agree")]["states"], "the reset left agree")

    # sortable-grid: a header click sorts the rows by it, letters compared without case.
    s = d["sorted"]
    rows = [e["text"] for e in within(s, by_id(s, "Sorted")) if e["tag"] == "tr"]
    check(rows[1:] == ["Alphamia", "charlieAbe", "deltaZed"], f"sorted rows: {rows}")

    # splitter and scroller, which need the pointer moved with and without a button held.
    left = start[by_id(start, "left")]["rect"][2]
    x, y, w, h = start[by_id(start, "split")]["rect"]
    sx, sy, sw, sh = start[by_id(start, "scroll")]["rect"]
    inner = start[by_id(start, "scroll") + 1]["rect"]
    run(work, [
        f"drag-at {x + w // 2} {y + h // 2} {x + w // 2 + 30} {y + h // 2}",
        f"move-at {sx + 10} {sy + sh * 3 // 4}", "wait 1500", f"dump {work}/panes.json",
    ])
    s = load(work, "panes.json")
    check(s[by_id(s, "left")]["rect"][2] == left + 30,
          f"the splitter dragged by 30 left the fixed pane {s[by_id(s, 'left')]['rect'][2]} wide, "
          f"not {left + 30}")
    # The pointer three quarters down the scroller shows the lines below its view.
    hidden = inner[3] - (sh - 2)
    moved = inner[1] - s[by_id(s, "scroll") + 1]["rect"][1]
    check(hidden > 0 and moved >= hidden // 2,
          f"the scroller moved its lines up by {moved} of the {hidden} pixels below its view")

if failures:
    print("headless_page:\n  " + "\n  ".join(failures), file=sys.stderr)
    sys.exit(1)
