-- The GUI scene's share of the variable protocol: the credits window and the difficulty copy.

function init()
end

function update()
    if scene:get_var("_need_to_close_credits") == "1" then
        scene:set_var("_need_to_close_credits", "")
        scene:set_var("_is_in_credits_wnd", "")
    end
end
