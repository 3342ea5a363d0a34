-- The main menu's share of the variable protocol. A window tracker holds "1" to open its window,
-- "track" while its handler works it, and "ok", "default" or "cancel" as the player's command;
-- empty means closed. The menu stays out of sight while the logos play, and each window shows
-- while its tracker is set.

local windows = {
    {"_engine_track_welcome", "window_welcome"},
    {"_engine_track_profiles", "window_profiles"},
    {"_engine_track_new_profile", "window_create_profile"},
    {"_engine_track_delete_profile", "window_delete_profile"},
    {"_engine_track_main_menu_options", "window_options"},
}

-- What each window shows now; every window starts hidden (main_menu_loaded_ce.xml).
local shown = {}

local function show(layer, visible)
    show_window(shown, layer, visible)
end

local function open(tracker)
    scene:set_var(tracker, "1")
end

local function tracked(tracker)
    return scene:get_var(tracker) == "track"
end

-- A request handed to the profiles handler, which answers in the next frame.
local adding = false
local deleting = false

-- Starting play: the main game becomes the profile's gameplay, then the resources of its place load,
-- then the game logic is made, which tears the menu down once it has loaded.
local starting = ""

-- A finished main game starts anew from its first place; any other is played on where it was left.
local function start_play()
    scene:set_var("_engine_is_main_menu", "")
    if scene:get_var("_is_game_completed_se") == "1" then scene:set_var("_engine_set_start_location_se", "1") end
    scene:set_var("_gameplay_type", "se")
    starting = "gameplay"
end

local function go_on_starting()
    if starting == "gameplay" and scene:get_var("_gameplay_type") == "" then
        scene:set_var("_engine_loading_game_logic_data_state", "can_load")
        starting = "loading"
    elseif starting == "loading" and scene:get_var("_engine_loading_game_logic_data_state") == "loaded" then
        scene:set_var("_engine_create_game_logic", "1")
        starting = "playing"
    end
end

-- The profiles handler works one window at a time: the player list lets go of its tracker while a
-- window over it is open, and stays in sight.
local list_underneath = false

local function open_over_list(tracker)
    scene:set_var("_engine_track_profiles", "")
    list_underneath = true
    open(tracker)
end

-- Closes a window opened over the player list; the list opens again and is filled anew.
local function close_over_list(tracker)
    scene:set_var(tracker, "")
    if list_underneath then
        list_underneath = false
        open("_engine_track_profiles")
    end
end

-- The end of the game: the menu comes back with the congratulations, then the credits roll in the
-- game interface's credits window over a backdrop of the menu's own, and the menu shows once the
-- player has seen them.
local ending = ""

local function end_ending()
    ending = ""
    scene:set_var("main_menu_window_state", "")
    show("window_congratulations", false)
    show("window_credits", false)
end

local function go_on_ending()
    if ending == "congratulations" then
        if scene:is_clicked_on_layer("window_congratulations/controls/button_0") or scene:is_key_pressed_once("ENTER") then
            scene:set_var("_show_congrats_window", "")
            show("window_congratulations", false)
            if scene:get_var("main_menu_credits_window_state") == "show" then
                scene:set_var("main_menu_credits_window_state", "")
                scene:set_var("_is_in_credits_wnd", "final")
                ending = "credits"
            else
                end_ending()
            end
        end
    elseif ending == "credits" then
        -- The closing title stays until the player moves on; a roll that ends by itself closes
        -- the credits window.
        if scene:get_var("_is_in_credits_wnd") == "" or scene:is_clicked_on_layer("window_credits")
            or scene:is_key_pressed_once("ENTER") or scene:is_key_pressed_once("ESCAPE") then
            scene:set_var("_is_in_credits_wnd", "")
            end_ending()
        end
    end
end

-- The player list goes after deleting the last player: nobody is left to list or to play, and the
-- new player's window asks for one (its handler empties the name and keeps Cancel off while no
-- player exists).
local function after_delete()
    scene:set_var("_engine_track_delete_profile", "")
    if scene:get_var("_engine_is_last_profile") == "1" then
        list_underneath = false
        open("_engine_track_new_profile")
    else
        close_over_list("_engine_track_delete_profile")
    end
end

function init()
end

-- Which window has the player's attention; the others wait.
local function handle_input()
    if ending ~= "" then
        go_on_ending()
        return
    end

    if tracked("_engine_track_welcome") then
        if scene:is_clicked_on_layer("window_welcome/controls/button_0") or scene:is_key_pressed_once("ENTER") then
            scene:set_var("_engine_add_profile", "1")
        end
        return
    end

    if tracked("_engine_track_new_profile") then
        if adding then
            -- The handler took the request in this frame; a name in use keeps the window open.
            adding = false
            if scene:get_var("_engine_is_profile_name_conflict") ~= "1" then close_over_list("_engine_track_new_profile") end
            return
        end
        if scene:is_clicked_on_layer("window_create_profile/controls/button_0") or scene:is_key_pressed_once("ENTER") then
            scene:set_var("_engine_is_profile_name_conflict", "")
            scene:set_var("_engine_add_profile", "1")
            adding = true
        end
        if scene:is_clicked_on_layer("window_create_profile/controls/button_1") then close_over_list("_engine_track_new_profile") end
        return
    end

    if tracked("_engine_track_delete_profile") then
        if deleting then
            deleting = false
            after_delete()
            return
        end
        if scene:is_clicked_on_layer("window_delete_profile/controls/button_0") then
            scene:set_var("_engine_delete_profile", "1")
            deleting = true
        end
        if scene:is_clicked_on_layer("window_delete_profile/controls/button_1") then close_over_list("_engine_track_delete_profile") end
        return
    end

    if tracked("_engine_track_profiles") then
        if scene:is_clicked_on_layer("window_profiles/controls/button_create") then open_over_list("_engine_track_new_profile") end
        if scene:is_clicked_on_layer("window_profiles/controls/button_delete") then open_over_list("_engine_track_delete_profile") end
        if scene:is_clicked_on_layer("window_profiles/controls/button_0") or scene:is_clicked_on_layer("window_profiles/controls/button_close") then
            scene:set_var("_engine_track_profiles", "")
        end
        return
    end

    if tracked("_engine_track_main_menu_options") then
        if scene:is_clicked_on_layer("window_options/controls/button_0") then scene:set_var("_engine_track_main_menu_options", "ok") end
        if scene:is_clicked_on_layer("window_options/controls/button_1") then
            scene:set_var("_engine_track_main_menu_options", "default")
        end
        if scene:is_clicked_on_layer("window_options/controls/button_2") then
            scene:set_var("_engine_track_main_menu_options", "cancel")
        end
        return
    end

    -- A window asked for but not yet taken by its handler has the player's attention too.
    for _, window in ipairs(windows) do
        if scene:get_var(window[1]) ~= "" then return end
    end
    if starting ~= "" then return end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_play") then
        -- Only a player plays: without one the new player's window asks for a name first.
        if scene:get_var("_engine_is_any_profile") == "1" then
            start_play()
        else
            open("_engine_track_new_profile")
        end
    end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_options") then open("_engine_track_main_menu_options") end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_profile") then open("_engine_track_profiles") end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_exit") then scene:set_var("_engine_game_exit", "1") end
end

function update()
    local activate = scene:get_var("_activate_main_menu")
    if activate == "1" then
        -- Taken: "ok" also starts the menu's music.
        scene:set_var("_activate_main_menu", "ok")
        if scene:get_var("_engine_is_any_profile") ~= "1" then open("_engine_track_welcome") end
    end
    if ending == "" and scene:get_var("_show_congrats_window") ~= "" then
        ending = "congratulations"
        show("window_credits", true)
        show("window_congratulations", true)
    end
    -- A menu built again after play finds the logos long over; at the end of the game it waits
    -- for the credits.
    if activate ~= "" and scene:get_var("main_menu_window_state") ~= "hide" then show("window_main_menu", true) end

    handle_input()
    go_on_starting()

    for _, window in ipairs(windows) do
        show(window[2], scene:get_var(window[1]) ~= "" or (window[2] == "window_profiles" and list_underneath))
    end
end
