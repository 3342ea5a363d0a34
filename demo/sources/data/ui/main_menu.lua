-- The main menu's share of the variable protocol. A window tracker holds "1" to open its window,
-- "track" while its handler works it, and "ok", "default" or "cancel" as the player's command;
-- empty means closed.

local function open(tracker)
    scene:set_var(tracker, "1")
end

local function tracked(tracker)
    return scene:get_var(tracker) == "track"
end

function init()
end

function update()
    if scene:get_var("_activate_main_menu") == "1" then
        scene:set_var("_activate_main_menu", "ok")
        if scene:get_var("_engine_is_any_profile") ~= "1" then open("_engine_track_welcome") end
    end

    if tracked("_engine_track_welcome") then
        if scene:is_clicked_on_layer("window_welcome/controls/button_0") or scene:is_key_pressed_once("RETURN") then
            scene:set_var("_engine_add_profile", "1")
        end
        return
    end

    if tracked("_engine_track_new_profile") then
        if scene:is_clicked_on_layer("window_create_profile/controls/button_0") then scene:set_var("_engine_add_profile", "1") end
        if scene:is_clicked_on_layer("window_create_profile/controls/button_1") then scene:set_var("_engine_track_new_profile", "") end
        return
    end

    if tracked("_engine_track_delete_profile") then
        if scene:is_clicked_on_layer("window_delete_profile/controls/button_0") then scene:set_var("_engine_delete_profile", "1") end
        if scene:is_clicked_on_layer("window_delete_profile/controls/button_1") then scene:set_var("_engine_track_delete_profile", "") end
        return
    end

    if tracked("_engine_track_profiles") then
        if scene:is_clicked_on_layer("window_profiles/controls/button_create") then open("_engine_track_new_profile") end
        if scene:is_clicked_on_layer("window_profiles/controls/button_delete") then open("_engine_track_delete_profile") end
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

    if scene:is_clicked_on_layer("window_main_menu/controls/button_options") then open("_engine_track_main_menu_options") end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_profile") then open("_engine_track_profiles") end
    if scene:is_clicked_on_layer("window_main_menu/controls/button_exit") then scene:set_var("_engine_game_exit", "1") end
end
