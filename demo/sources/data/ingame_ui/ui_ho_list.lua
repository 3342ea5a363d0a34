-- When a place's search is over the game asks the list to close ("_request_close_ho_list_" + place,
-- holding the stage); the list closes at once and says so ("_can_close_ho_list_on_" + place). It
-- answers once a place: a closed list stays closed when the place is played again.

function init()
end

function update()
    local place = scene:get_var("_current_place")
    if place == "" then return end
    local stage = scene:get_var("_request_close_ho_list_" .. place)
    if stage ~= "" and scene:get_var("_ho_list_closed_" .. place) == "" then
        scene:set_var("_ho_list_closed_" .. place, "1")
        scene:set_var("_can_close_ho_list_on_" .. place, stage)
    end
end
