#include "WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace webhost {
namespace {

// The context is made at the player's first touch, click or key (a context made earlier would
// wait for one to start, and making it costs the page's first frame a good part of a tenth of a
// second). Until then `ready` waits: files read are decoded, and effects played, once it is there.
EM_JS(int, webAudioOpen, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let begin;
    const audio = {context : null, volume : null, level : 1, buffers : new Map(), playing : new Map(),
                   ready : new Promise(resolve => { begin = resolve; })};
    Module.keloAudio = audio;
    const start = () => {
        if (document.hidden) return;
        if (!audio.context) {
            audio.context = new Context();
            audio.volume = audio.context.createGain();
            audio.volume.gain.value = audio.level;
            audio.volume.connect(audio.context.destination);
            begin(audio.context);
        } else if (audio.context.state === "suspended") {
            audio.context.resume();
        }
    };
    for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, start, true);
    // A hidden page is silent, and takes up again where it was when shown (if it played then).
    let playedWhenHidden = false;
    document.addEventListener("visibilitychange", () => {
        if (!audio.context) return;
        if (document.hidden) {
            playedWhenHidden = audio.context.state === "running";
            if (playedWhenHidden) audio.context.suspend();
        } else if (playedWhenHidden) {
            audio.context.resume();
        }
    });
    return 1;
});

// A promise of the decoded buffer, or of null when the file cannot be decoded (logged once).
EM_JS(void, webAudioPreload, (const char* pathText), {
    const audio = Module.keloAudio;
    const path = UTF8ToString(pathText);
    if (audio.buffers.has(path)) return;
    let bytes;
    try {
        bytes = FS.readFile(path);
    } catch (e) {
        console.warn("AUDIO: [" + path + "] cannot be read");
        audio.buffers.set(path, Promise.resolve(null));
        return;
    }
    const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    audio.buffers.set(path, audio.ready.then(context => context.decodeAudioData(copy)).catch(() => {
        console.warn("AUDIO: [" + path + "] cannot be decoded");
        return null;
    }));
});

// The path must already have an entry in buffers. Even for a decoded file the source starts later,
// in the promise's callback, which gives up if the id has been removed meanwhile.
EM_JS(void, webAudioPlay, (unsigned int id, const char* pathText, int loop, float pitch, float pan, float gain), {
    const audio = Module.keloAudio;
    const path = UTF8ToString(pathText);
    audio.playing.set(id, null);  // a stop before the buffer is decoded still counts
    audio.buffers.get(path).then(buffer => {
        if (!buffer || !audio.playing.has(id)) return;
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop !== 0;
        source.playbackRate.value = pitch > 0 ? pitch : 1;
        const level = audio.context.createGain();
        level.gain.value = gain;
        let last = level;
        if (audio.context.createStereoPanner) {
            // The pan is clamped to -1..1, so 1.5 plays fully right; without panner support the
            // effect plays unpanned.
            const panner = audio.context.createStereoPanner();
            panner.pan.value = Math.max(-1, Math.min(1, pan));
            level.connect(panner);
            last = panner;
        }
        source.connect(level);
        last.connect(audio.volume);
        source.onended = () => { if (audio.playing.get(id) === source) audio.playing.delete(id); };
        audio.playing.set(id, source);
        source.start();
    });
});

// Removing the id is what cancels an effect still waiting for its buffer; an unknown or finished
// id does nothing.
EM_JS(void, webAudioStop, (unsigned int id), {
    const audio = Module.keloAudio;
    const source = audio.playing.get(id);
    audio.playing.delete(id);
    if (source) source.stop();
});

EM_JS(void, webAudioVolume, (float volume), {
    const audio = Module.keloAudio;
    audio.level = volume;
    if (audio.volume) audio.volume.gain.value = volume;
});

class WebAudioEngine final : public engine::AudioEngine {
public:
    void preloadEffect(const std::string& file) override { webAudioPreload(pathOf(file).c_str()); }
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        // The counter wraps from its largest value to 0, which is skipped in favour of 1.
        if (++lastId_ == 0) lastId_ = 1;  // 0 means "no effect" to callers
        const std::string path = pathOf(file);
        // Makes sure the path has a promise to wait on; it returns at once when the file was
        // preloaded.
        webAudioPreload(path.c_str());
        webAudioPlay(lastId_, path.c_str(), loop ? 1 : 0, pitch, pan, std::clamp(gain, 0.0f, 1.0f));
        return lastId_;
    }
    void stopEffect(unsigned int id) override { webAudioStop(id); }
    void setEffectsVolume(float volume) override {
        // The clamped value is kept, so the getter reports the volume applied: setting 1.4 reads
        // back as 1.
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        webAudioVolume(volume_);
    }
    float getEffectsVolume() const override { return volume_; }

private:
    // The file's place in the packed assets; its own name when it is not there (reported when
    // it is read).
    static std::string pathOf(const std::string& file) {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
        return path.empty() ? file : path;
    }

    unsigned int lastId_ = 0;
    float volume_ = 1.0f;
};

}  // namespace

std::unique_ptr<engine::AudioEngine> openWebAudio() {
    if (!webAudioOpen()) {
        engine::log("AUDIO: the browser has no Web Audio; playing silently");
        return nullptr;
    }
    return std::make_unique<WebAudioEngine>();
}

}  // namespace webhost
