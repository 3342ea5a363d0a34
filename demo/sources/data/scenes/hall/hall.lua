-- The hall. The bonus game plays the same places under names ending in "_bonus".

local function place_of(name)
    if scene:get_var("_gameplay_type") == "ce" then return name .. "_bonus" end
    return name
end

-- The chest stands open once the key has turned in it; the gear lies in it until it is taken.
local function show_open_chest()
    scene:play_animation_on_layer("show", "chest_open")
    if scene:get_var("_collected-" .. place_of("hall") .. "-gear") == "" then
        scene:play_animation_on_layer("show", "gear")
    end
end

function init()
    if scene:get_var("_chest_open") == "1" then show_open_chest() end
end

function update()
end

function ON_CLICK_door()
    scene:set_var("_go_to_place", place_of("study"))
end

function ON_USE_key_ON_chest()
    scene:set_var("_chest_open", "1")
    show_open_chest()
end
