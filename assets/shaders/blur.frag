// A soft blur in one pass: nine taps on a 3 x 3 grid three texels apart, weighted 1-2-1 on both
// axes, which spreads each pixel over about two pixels either way. u_texelSize is one texel of
// the bound texture, set by the renderer. Taps near a frame's edge reach three texels past it,
// one more than the sheets' padding, so a faint trace of a neighbour's edge may show there.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_texelSize;

void main() {
    vec2 d = u_texelSize * 3.0;
    vec4 sum = texture2D(u_texture, v_texCoord) * 4.0;
    sum += texture2D(u_texture, v_texCoord + vec2(d.x, 0.0)) * 2.0;
    sum += texture2D(u_texture, v_texCoord - vec2(d.x, 0.0)) * 2.0;
    sum += texture2D(u_texture, v_texCoord + vec2(0.0, d.y)) * 2.0;
    sum += texture2D(u_texture, v_texCoord - vec2(0.0, d.y)) * 2.0;
    sum += texture2D(u_texture, v_texCoord + d);
    sum += texture2D(u_texture, v_texCoord - d);
    sum += texture2D(u_texture, v_texCoord + vec2(d.x, -d.y));
    sum += texture2D(u_texture, v_texCoord + vec2(-d.x, d.y));
    gl_FragColor = v_fragmentColor * (sum / 16.0);
}
