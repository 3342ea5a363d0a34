-- The study. The bonus game plays the same places under names ending in "_bonus".

function init()
end

function update()
end

function ON_CLICK_way_back()
    if scene:get_var("_gameplay_type") == "ce" then
        scene:set_var("_go_to_place", "hall_bonus")
    else
        scene:set_var("_go_to_place", "hall")
    end
end
