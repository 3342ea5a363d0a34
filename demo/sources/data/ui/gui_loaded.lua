-- The GUI scene's share of the variable protocol: the credits window, the pause window during play,
-- the in-game options window, a new game logic when the player walks to another place, and the way
-- back to the main menu when the game is over.

-- What each window shows now; both start hidden (gui_loaded.xml).
local shown = {}

local function show(layer, visible)
    show_window(shown, layer, visible)
end

-- Walking to another place finishes the game logic: it is destroyed (which saves the play), the new
-- place's resources load once it has gone (its own resources are still in use until then), and the
-- next game logic is made when they have loaded.
local walking = ""

local function walk()
    if scene:get_var("_engine_recreate_game_logic") == "1" then
        scene:set_var("_engine_recreate_game_logic", "")
        scene:set_var("_engine_destroy_game_logic", "1")
        walking = "destroying"
    elseif walking == "destroying" and scene:get_var("_engine_destroy_game_logic") == "" then
        scene:set_var("_engine_loading_game_logic_data_state", "can_load")
        walking = "loading"
    elseif walking == "loading" and scene:get_var("_engine_loading_game_logic_data_state") == "loaded" then
        scene:set_var("_engine_create_game_logic", "1")
        walking = ""
    end
end

-- The game is over: the game logic is destroyed (which saves the play) and the main menu, which
-- the game logic asked for, is built again.
local function finish()
    if scene:get_var("_engine_game_logic_destroying_state") ~= "start" then return end
    scene:set_var("_engine_game_logic_destroying_state", "")
    if scene:get_var("_engine_recreate_game_logic") ~= "1" then scene:set_var("_engine_destroy_game_logic", "1") end
end

local function pause()
    if scene:get_var("_gl_is_escape_pressed") == "1" then
        scene:set_var("_gl_is_escape_pressed", "")
        scene:set_var("_engine_game_logic_state", "pause")
        show("window_pause", true)
    end
    if scene:get_var("_engine_pause_window_state") == "instant_show" then
        scene:set_var("_engine_pause_window_state", "")
        show("window_pause", true)
    end
    local options = scene:get_var("_engine_track_game_logic_menu")
    if options == "track" then
        if scene:is_clicked_on_layer("window_options/controls/button_0") then
            scene:set_var("_engine_track_game_logic_menu", "ok")
        end
        if scene:is_clicked_on_layer("window_options/controls/button_1") then
            scene:set_var("_engine_track_game_logic_menu", "default")
        end
        if scene:is_clicked_on_layer("window_options/controls/button_2") then
            scene:set_var("_engine_track_game_logic_menu", "cancel")
        end
    elseif options == "" and shown["window_pause"] then
        if scene:is_clicked_on_layer("window_pause/controls/button_continue") then
            show("window_pause", false)
            scene:set_var("_engine_game_logic_state", "game")
        end
        if scene:is_clicked_on_layer("window_pause/controls/button_options") then
            scene:set_var("_engine_track_game_logic_menu", "1")
        end
        if scene:is_clicked_on_layer("window_pause/controls/button_main_menu") then
            show("window_pause", false)
            scene:set_var("_engine_is_main_menu", "1")
            scene:set_var("_engine_destroy_game_logic", "1")
        end
    end
    show("window_options", scene:get_var("_engine_track_game_logic_menu") ~= "")
end

function init()
end

function update()
    if scene:get_var("_need_to_close_credits") == "1" then
        scene:set_var("_need_to_close_credits", "")
        scene:set_var("_is_in_credits_wnd", "")
    end
    finish()
    walk()
    pause()
end
