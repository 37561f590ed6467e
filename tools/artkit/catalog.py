"""Every picture the game names, with its sheet, its size in design points and its painter.

Sizes come from where the game shows each picture on the 540 x 960 design screen. `stretch`
marks pictures the game always scales to a box of its own (windows, the chef, the board frame):
only those may be stored below their tier's full density when a sheet would not otherwise fit on
one 2048-pixel page. Pictures shown at their own size (the foods, the speech board) and buttons
with a title (laid out in the frame's own size) always keep full density.
"""
from dataclasses import dataclass
from functools import partial

from . import board, chef, foods, mapart, scenes, style, symbols, widgets

SHEETS = ["mapScene", "foods", "foods2", "veggies", "ingameComponents"]
SCREENS = ["gameBg.png", "mapBg.png", "launch_screen.png"]


@dataclass(frozen=True)
class Picture:
    name: str
    sheet: str  # one of SHEETS, or "" for a full-screen file of its own
    width: float
    height: float
    paint: object  # callable(Canvas)
    stretch: bool = False


# Everything the game screen draws (foods, figures, cells, overlays, the board frame, the mission
# plates, the bars, the menu bar's buttons and the tutorial's hand and speech box) shares one page, so the board draws in a few calls.
GAME_SCREEN_SHEET = "foods"
FOOD_SHEETS = {
    GAME_SCREEN_SHEET: ["apple", "avocado", "bean", "chocolade", "lemon", "rice", "strawberry", "sugar", "tomato",
                        "cheese", "chicken", "egg", "fish", "meat", "milk", "sausage", "steak",
                        "carrot", "corn", "cucumber", "eggplant", "garlic", "lettuce", "onion", "pepper", "potato",
                        "pumpkin", "radish"],
}
FIGURE_SHEET = GAME_SCREEN_SHEET


def _food_pictures():
    out = []
    for sheet, names in FOOD_SHEETS.items():
        out += [Picture(f"{n}.png", sheet, 80, 80, partial(foods.paint_food, name=n)) for n in names]
    out += [Picture(f"{n}.png", FIGURE_SHEET, 80, 80, partial(foods.paint_figure, name=n)) for n in foods.FIGURES]
    out += [Picture(f"symbol_{n}.png", GAME_SCREEN_SHEET, symbols.SYMBOL_SIZE, symbols.SYMBOL_SIZE,
                    partial(symbols.paint_symbol, name=n)) for n in symbols.FOODS]
    return out


def _map_pictures():
    s = "mapScene"
    out = [Picture(f"{m}_{l}_map.png", s, 100, 100, partial(mapart.paint_level, map_id=m, level_id=l))
           for m in range(1, mapart.MAPS + 1) for l in range(1, mapart.LEVELS_PER_MAP + 1)]
    out += [
        Picture("frame.png", s, 160, 160, mapart.paint_box_frame),
        Picture("frameBg.png", s, 160, 160, mapart.paint_box_ground),
        Picture("star.png", s, 40, 40, mapart.paint_small_star),
        # the level editor's plain buttons: always scaled to their boxes
        Picture("addButton.png", s, 80, 80, mapart.paint_editor_add, stretch=True),
        Picture("addLevel.png", s, 160, 80, partial(mapart.paint_editor_button, color=style.BLUE), stretch=True),
        Picture("buttonBg.png", s, 250, 50, partial(mapart.paint_editor_button, color=(84, 104, 130)), stretch=True),
        Picture("close.png", s, 50, 50, mapart.paint_editor_close, stretch=True),
        Picture("save.png", s, 200, 80, partial(mapart.paint_editor_button, color=style.GREEN), stretch=True),
        Picture("discard.png", s, 200, 80, partial(mapart.paint_editor_button, color=style.RED), stretch=True),
    ]
    return out


def _board_pictures():
    """What the board draws under and over its foods: the cells, the overlays, the frame."""
    s = "foods"
    return [
        Picture("bg.png", s, 80, 80, board.paint_cell),
        Picture("bg_selected.png", s, 80, 80, partial(board.paint_cell, selected=True)),
        Picture("effectRotten.png", s, 84, 84, board.paint_rotten),
        Picture("recycle.png", s, 84, 84, board.paint_recycle),
        Picture("ingame_window.png", s, 540, 540, board.paint_board_frame, stretch=True),
    ]


def _mission_pictures():
    """The plates the missions show their foods on (bars and dialogs), and the chef of the
    end-game dialog: eleven layers of its whole size, which alone fill half a page."""
    s = "foods2"
    out = [
        Picture("goalBall.png", GAME_SCREEN_SHEET, 160, 160, board.paint_plate),
        Picture("goalDone.png", GAME_SCREEN_SHEET, 80, 80, board.paint_done_mark),
        Picture("goalBallTxt.png", GAME_SCREEN_SHEET, 160, 48, board.paint_count_plate),
        Picture("mission_ingredients.png", s, 84, 84, partial(board.paint_plate, rim=(118, 190, 58))),
        Picture("chief_bg.png", s, 204, 204, chef.paint_backdrop, stretch=True),
    ]
    out += [Picture(f"1_{i + 1}.png", s, chef.W, chef.H, partial(chef.paint_layer, success=True, index=i),
                    stretch=True) for i in range(len(chef.SUCCESS_LAYERS))]
    out += [Picture(f"2_{i + 1}.png", s, chef.W, chef.H, partial(chef.paint_layer, success=False, index=i),
                    stretch=True) for i in range(len(chef.FAILURE_LAYERS))]
    return out


def _failure_pictures():
    """The failure page's window, the boards its missions lie on and its three offers."""
    s = "veggies"
    return [
        Picture("popup_bg.png", s, 512, 756, widgets.paint_failure_window, stretch=True),
        Picture("bg_veggie.png", s, 104, 104, board.paint_board_round),
        Picture("video_packet.png", s, 104, 104, partial(widgets.paint_packet, kind="video")),
        Picture("average_packet.png", s, 104, 104, partial(widgets.paint_packet, kind="average")),
        Picture("big_packet.png", s, 104, 104, partial(widgets.paint_packet, kind="big")),
    ]


def _game_pictures():
    s = "ingameComponents"
    out = [
        Picture("play_window.png", s, 500, 600, widgets.paint_window, stretch=True),
        Picture("popup_warning.png", s, 452, 312, widgets.paint_warning_window, stretch=True),
        Picture("title.png", s, 312, 78, widgets.paint_ribbon),
        Picture("time_flow.png", GAME_SCREEN_SHEET, 240, 56, partial(board.paint_progress,
                                                     colors=((190, 236, 120), (150, 212, 70), (104, 170, 40)))),
        Picture("star_flow.png", GAME_SCREEN_SHEET, 240, 56, partial(board.paint_progress,
                                                     colors=((255, 236, 140), (255, 206, 70), (240, 160, 30)))),
        Picture("star_line.png", GAME_SCREEN_SHEET, 24, 92, board.paint_star_mark),
        Picture("clock.png", GAME_SCREEN_SHEET, 64, 80, partial(board.paint_icon, char=widgets.EMOJI_STOPWATCH)),
        Picture("move_bar.png", GAME_SCREEN_SHEET, 64, 80, partial(board.paint_icon, char="\U0001F463")),
        Picture("hand.png", GAME_SCREEN_SHEET, 88, 120, widgets.paint_hand),
        Picture("wood_asset.png", GAME_SCREEN_SHEET, 432, 216, chef.paint_speech_board),
        Picture("star_1.png", s, 154, 174, partial(_end_star, rotation=-14), stretch=True),
        Picture("star_2.png", s, 236, 226, partial(_end_star, rotation=0), stretch=True),
        Picture("star_3.png", s, 154, 174, partial(_end_star, rotation=14), stretch=True),
        Picture("redBar1.png", s, 240, 80, partial(widgets.paint_bar_background, color=style.RED)),
        Picture("redBar2.png", s, 240, 80, partial(widgets.paint_bar_background, color=style.RED)),
        Picture("pan.png", s, 50, 62, widgets.paint_pan),
        Picture("unfill_pan.png", s, 260, 260, partial(widgets.paint_pan, egg=False, handle_angle=45, grey=True),
                stretch=True),
        Picture("gem.png", s, 38, 68, widgets.paint_salt),
        Picture("plusButton.png", s, 58, 58, widgets.paint_plus),
        Picture("bttn_fill.png", s, 260, 172, widgets.paint_fill_button),
        Picture("bttn_facebook.png", s, 244, 82, widgets.paint_social_button),
        Picture("play_button.png", s, 280, 100, partial(widgets.paint_pill, color=style.GREEN)),
        Picture("close_popup.png", GAME_SCREEN_SHEET, 64, 64, widgets.paint_close),
        Picture("menuButton.png", GAME_SCREEN_SHEET, 88, 88, partial(widgets.paint_round_icon_button, char=widgets.EMOJI_PLATE)),
        Picture("friendsButton.png", GAME_SCREEN_SHEET, 88, 88, partial(widgets.paint_round_icon_button, char=widgets.EMOJI_PEOPLE)),
        Picture("soundButton.png", GAME_SCREEN_SHEET, 88, 88, partial(widgets.paint_round_icon_button, char=widgets.EMOJI_SPEAKER)),
        Picture("fbButton.png", GAME_SCREEN_SHEET, 88, 88, partial(widgets.paint_round_icon_button, char=widgets.EMOJI_DOOR)),
        Picture("settingsButton.png", GAME_SCREEN_SHEET, 88, 88, partial(widgets.paint_round_icon_button, char="\u2699\ufe0f")),
    ]
    return out


def _end_star(c, rotation):
    style.gold_star(c, c.w / 2, c.h * 0.53, min(c.w, c.h) * 0.47, rotation=rotation)


def _screens():
    return [Picture("gameBg.png", "", *scenes.GAME_BACKGROUND, scenes.paint_game_background),
            Picture("mapBg.png", "", 540, 960, scenes.paint_map_background),
            Picture("launch_screen.png", "", 540, 960, scenes.paint_launch)]


def pictures():
    return (_food_pictures() + _board_pictures() + _mission_pictures() + _failure_pictures() + _map_pictures()
            + _game_pictures() + _screens())
