// The scene's lighting: how the colour of a light falls off with distance (full within half its
// radius, nothing from twice that on), how much of a light the six sides of a model's light cube
// take, and the spreading of a star's light (off).

LightingSystem
{
	Type				Info
	linearFalloff			1
	falloffMinMultiplier		0.5
	falloffMaxMultiplier		2
	TopSphereColorMult		0.4
	BottomSphereColorMult		0.5
	AmbientSphereColorMult		0.35
	DirectSphereColorMult		0.9
	StarLightSmoothingDistance	0
	StarLightSmoothingMult		0.25
}
